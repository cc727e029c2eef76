class Particle:
    def __init__(self, x, y, vx, vy):
        self.x = x
        self.y = y
        self.vx = vx
        self.vy = vy


size = 100.0
count = 400
seed = 42


def next_random():
    global seed
    seed = (seed * 1103515245 + 12345) % 2147483648
    return seed % 1000 / 1000.0


def main():
    particles = []
    for i in range(count):
        particles.append(Particle(next_random() * size, next_random() * size,
                                  next_random() * 2.0 - 1.0, next_random() * 2.0 - 1.0))
    bounces = 0
    dt = 0.5
    for frame in range(1, 8001):
        for i in range(count):
            p = particles[i]
            p.x = p.x + p.vx * dt
            p.y = p.y + p.vy * dt
            if p.x < 0.0 or p.x > size:
                p.vx = -p.vx
                bounces = bounces + 1
            if p.y < 0.0 or p.y > size:
                p.vy = -p.vy
                bounces = bounces + 1
        # the oldest particle leaves and a new one comes in at the centre
        k = frame % count
        particles[k] = Particle(size / 2, size / 2, next_random() - 0.5, next_random() - 0.5)
    sx = 0.0
    sy = 0.0
    for i in range(count):
        sx = sx + particles[i].x
        sy = sy + particles[i].y
    print(bounces)
    print("%.4f %.4f" % (sx, sy))


main()
