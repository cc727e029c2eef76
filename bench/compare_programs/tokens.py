# A tokenizer walking a program's text character by character: names, numbers, operators,
# punctuation and blanks, each counted.
def main():
    snippet = ("total := total + price * 12;\nif (count >= 10) and (name <> 'x') then\n"
               "  value_2 := (value_1 - 3) / 4.5;\n")
    text = snippet * 2000
    names = numbers = operators = punctuation = strings = blanks = 0
    longest = 0
    for round_ in range(6):
        i = 0
        n = len(text)
        while i < n:
            c = text[i]
            if c.isalpha() or c == "_":
                start = i
                while i < n and (text[i].isalnum() or text[i] == "_"):
                    i = i + 1
                names = names + 1
                if i - start > longest:
                    longest = i - start
            elif c.isdigit():
                while i < n and (text[i].isdigit() or text[i] == "."):
                    i = i + 1
                numbers = numbers + 1
            elif c == "'":
                i = i + 1
                while i < n and text[i] != "'":
                    i = i + 1
                i = i + 1
                strings = strings + 1
            else:
                if c in " \n":
                    blanks = blanks + 1
                elif c in "+-*/=<>:":
                    operators = operators + 1
                elif c in "();,":
                    punctuation = punctuation + 1
                i = i + 1
    print(names, numbers, operators, punctuation, strings, blanks, longest)


main()
