#pragma once
// Preview mode: the fixed picture of a train's front, shown inside the host
// window named by argument 2 (on X11 a window id) or, without a usable
// argument, in a small window of its own.
//
// The preview ends when its host window goes away: the window selects
// structure events on the host and closes at the host's (or its own)
// DestroyNotify. A host that does not exist when the preview starts ends the
// preview at once.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QWidget>

#include <cstdint>

namespace kivo {

// The picture area: draws its picture centred at natural size and looks the
// same when disabled.
class PreviewImage : public QWidget {
  public:
    explicit PreviewImage(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent *e) override;

  private:
    QImage picture_;
};

// Argument 2 as a window id: a decimal number from 1 to 4294967295; -1 when
// it is missing, not a number, or outside that range.
std::int64_t previewHandle(const QList<QByteArray> &args);

class TForm9 : public QWidget, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit TForm9(const QList<QByteArray> &args, QWidget *parent = nullptr);
    ~TForm9() override;

    PreviewImage *Image1 = nullptr;

    // The host window's id, -1 for none.
    std::int64_t PreviewHandle = -1;
    // True once the window is a child of the host window.
    bool Embedded = false;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // What the window becomes inside its host, once its native window is a
    // child of the host's: frameless, 152 x 112 at 0,0, disabled (it takes
    // no input there), Embedded. Apart from the window system's part, so
    // that it is tested on any platform.
    void becomeChildWindow();

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    void embedInto(std::uint32_t host);
};

} // namespace kivo
