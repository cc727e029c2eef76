def price(qty, unit_price, member):
    gross = qty * unit_price
    if qty >= 100:
        discount = 0.15
    elif qty >= 10:
        discount = 0.05
    else:
        discount = 0.0
    if member and gross > 500.0:
        discount += 0.02
    tax = (gross * (1.0 - discount)) * 0.2
    return gross * (1.0 - discount) + tax
total = 0.0
for i in range(1, 1000001):
    member = i % 3 == 0
    total += price(i % 150, 2.5 + (i % 7) * 0.25, member)
print('%.2f' % total)
