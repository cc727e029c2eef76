# Stock items as records: each round sells some of every item, restocks the ones running low
# and adds up the value of the stock.
class Item:
    def __init__(self, id_, qty, price):
        self.id = id_
        self.qty = qty
        self.price = price
        self.sold = 0
        self.restocks = 0


def main():
    items = []
    for i in range(1, 301):
        items.append(Item(i, i % 17 + 5, (i % 23) * 1.25 + 0.5))
    worth = 0.0
    for round_ in range(1, 10001):
        for item in items:
            sale = (round_ * 7 + item.id * 3) % 5
            if item.qty >= sale:
                item.qty = item.qty - sale
                item.sold = item.sold + sale
            if item.qty < 3:
                item.qty = item.qty + 20
                item.restocks = item.restocks + 1
            worth = worth + item.qty * item.price
    sold = 0
    restocks = 0
    for item in items:
        sold = sold + item.sold
        restocks = restocks + item.restocks
    print(sold)
    print(restocks)
    print("%.2f" % worth)


main()
