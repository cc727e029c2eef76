class Point:
    def __init__(self):
        self.x = 0.0
        self.y = 100.0
        self.vx = 0.5
        self.vy = -0.25


def main():
    point = Point()
    for i in range(300000):
        point.x = point.x + point.vx
        point.y = point.y + point.vy
        if point.y < 0.0:
            point.vy = -point.vy
    print(round(point.x + point.y))


main()
