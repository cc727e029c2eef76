local ListNode = {}
ListNode.__index = ListNode

function ListNode.new()
  return setmetatable({Value = 0, Next = nil}, ListNode)
end

function ListNode:Link(v, n)
  self.Value = v
  self.Next = n
end

local total = 0
for round = 1, 5 do
  local head = nil
  for i = 1, 1000 do
    local node = ListNode.new()
    node:Link(i * round, head)
    head = node
  end
  local node = head
  while node ~= nil do
    total = total + node.Value
    node = node.Next
  end
  head = nil
end
print(total)
