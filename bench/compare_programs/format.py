def main():
    s = ""
    for i in range(1, 200001):
        s = s + "%d:%s;" % (i % 1000, "item")
    print(len(s))


main()
