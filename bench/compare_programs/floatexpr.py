def main():
    x = 0.0
    for i in range(1, 5000001):
        x = x + i * 0.5 - x / 3.0
    print(round(x))


main()
