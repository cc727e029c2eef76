class ListNode:
    def __init__(self):
        self.Value = 0
        self.Next = None

    def Link(self, v, n):
        self.Value = v
        self.Next = n


def main():
    total = 0
    for round in range(1, 6):
        head = None
        for i in range(1, 1001):
            node = ListNode()
            node.Link(i * round, head)
            head = node
        node = head
        while node is not None:
            total = total + node.Value
            node = node.Next
        head = None
    print(total)


main()
