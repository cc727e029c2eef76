# Settings read from "name=value" lines, then looked up by name many times: a hit adds the
# value and updates it, a miss is counted.
def main():
    values = {}
    for i in range(30):
        line = "opt" + str(i) + "=" + str(i * 37 % 101)
        p = line.find("=")
        values[line[:p]] = int(line[p + 1:])
    total = 0
    misses = 0
    for i in range(1, 2000001):
        name = "opt" + str(i % 32)
        v = values.get(name)
        if v is not None:
            total = total + v
            values[name] = (v + i) % 1000
        else:
            misses = misses + 1
    print(total)
    print(misses)
    print(values["opt17"])


main()
