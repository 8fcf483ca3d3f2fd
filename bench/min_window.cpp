// The yardstick for the start-up benchmark: a minimal Qt Widgets program that
// shows an empty window and ends at its first paint.
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
class QuitOnPaint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(498, 322);
    QuitOnPaint q;
    w.installEventFilter(&q);
    w.show();
    return app.exec();
}
