// Demo screensaver: with /s a full-screen night scene with a train that runs
// along the rails; it ends at the first key press, mouse click or real mouse
// movement. With any other argument it ends at once.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

namespace {

class NightScene : public QWidget {
  public:
    NightScene() {
        setWindowTitle(QStringLiteral("KIVO demo screensaver"));
        setCursor(Qt::BlankCursor);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        QRandomGenerator rng(4711);
        for (int i = 0; i < 160; ++i)
            stars_.push_back({rng.bounded(1.0), rng.bounded(0.6)});
        connect(&tick_, &QTimer::timeout, this, [this] {
            trainX_ += 4;
            if (trainX_ > width() + 40)
                trainX_ = -trainLength();
            update();
        });
        tick_.start(30);
    }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const int w = width(), h = height();
        QLinearGradient sky(0, 0, 0, h);
        sky.setColorAt(0, QColor(5, 8, 30));
        sky.setColorAt(1, QColor(25, 30, 70));
        p.fillRect(rect(), sky);
        p.setPen(QColor(230, 230, 200));
        for (const auto &s : stars_)
            p.drawPoint(int(s.x * w), int(s.y * h));
        p.setBrush(QColor(240, 240, 210));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(w * 4 / 5, h / 6), 30, 30);

        const int railY = h * 3 / 4;
        p.fillRect(0, railY, w, h - railY, QColor(20, 35, 20));
        for (int x = 0; x < w; x += 24)
            p.fillRect(x, railY + 4, 14, 5, QColor(70, 50, 35));
        p.fillRect(0, railY, w, 3, QColor(150, 150, 160));
        p.fillRect(0, railY + 9, w, 3, QColor(150, 150, 160));
        drawTrain(p, trainX_, railY);
    }

    void keyPressEvent(QKeyEvent *) override { end(); }
    void mousePressEvent(QMouseEvent *) override { end(); }
    void mouseMoveEvent(QMouseEvent *e) override {
        // The window system reports a move when the window appears under the
        // pointer; only movement away from that first place ends the show.
        const QPoint at = e->globalPosition().toPoint();
        if (!firstPointer_) {
            firstPointer_ = at;
            return;
        }
        if ((at - *firstPointer_).manhattanLength() > 8)
            end();
    }

  private:
    struct Star {
        double x, y;
    };

    static int trainLength() { return 3 * 90 + 70; }

    static void drawTrain(QPainter &p, int x, int railY) {
        const int top = railY - 46;
        // Locomotive.
        p.setBrush(QColor(200, 40, 30));
        p.drawRect(x, top, 70, 40);
        p.setBrush(QColor(255, 230, 120));
        p.drawRect(x + 50, top + 8, 14, 12);
        p.setBrush(QColor(255, 255, 200));
        p.drawEllipse(QPoint(x + 68, top + 32), 3, 3);
        // Carriages with lit windows.
        for (int i = 1; i <= 3; ++i) {
            const int cx = x - i * 90;
            p.setBrush(QColor(40, 80, 150));
            p.drawRect(cx, top + 4, 84, 36);
            p.setBrush(QColor(255, 220, 110));
            for (int wx = 6; wx < 80; wx += 16)
                p.drawRect(cx + wx, top + 12, 10, 10);
        }
        p.setBrush(QColor(15, 15, 15));
        for (int i = 0; i <= 3; ++i) {
            const int cx = i == 0 ? x : x - i * 90;
            p.drawEllipse(QPoint(cx + 14, railY - 4), 6, 6);
            p.drawEllipse(QPoint(cx + 56, railY - 4), 6, 6);
        }
    }

    void end() {
        if (!ending_) {
            ending_ = true;
            close();
        }
    }

    std::vector<Star> stars_;
    QTimer tick_;
    int trainX_ = 0;
    std::optional<QPoint> firstPointer_;
    bool ending_ = false;
};

} // namespace

int main(int argc, char **argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode.size() < 2 || (mode.at(1) != 's' && mode.at(1) != 'S'))
        return 0;
    QApplication app(argc, argv);
    NightScene scene;
    // Without a window manager nobody resizes a full-screen window: cover the
    // screen ourselves.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        scene.setGeometry(screen->geometry());
    scene.showFullScreen();
    return app.exec();
}
