def main():
    total = 0
    palindromes = 0
    for i in range(1, 2000001):
        n = i
        digits = 0
        reversed_ = 0
        while n > 0:
            d = n % 10
            digits = digits + d
            reversed_ = reversed_ * 10 + d
            n = n // 10
        if reversed_ == i:
            palindromes = palindromes + 1
        total = total + digits
    print(total)
    print(palindromes)


main()
