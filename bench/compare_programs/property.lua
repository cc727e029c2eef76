local bench = { value = 0 }
for i = 1, 1000000 do bench.value = bench.value + 1 end
print(bench.value)
