def main():
    s = ""
    for i in range(1000000):
        s = s + "x"
    print("done")


main()
