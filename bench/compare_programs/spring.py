# A weight on a damped spring in two directions, integrated step by step.
class Point:
    def __init__(self):
        self.x = 10.0
        self.y = -5.0
        self.vx = 0.0
        self.vy = 2.0


def main():
    point = Point()
    k = 4.0
    c = 0.002
    dt = 0.0005
    crossings = 0
    for i in range(3000000):
        ax = -k * point.x - c * point.vx
        ay = -k * point.y - c * point.vy
        point.vx = point.vx + ax * dt
        point.vy = point.vy + ay * dt
        old_x = point.x
        point.x = point.x + point.vx * dt
        point.y = point.y + point.vy * dt
        if old_x * point.x < 0.0:
            crossings = crossings + 1
    print(crossings)
    print("%.6f %.6f" % (point.x, point.y))


main()
