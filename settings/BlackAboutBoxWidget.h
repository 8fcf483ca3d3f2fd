#pragma once
// The frame shared by the about boxes of the screensaver's sponsor and maker:
// a black window with a fixed dialog frame and only the close button, a black
// panel for the company's logo and lines, and below it an "OK" panel that acts
// as a button. White bold text on black; a mouse press on the panel inverts
// it, a release over it closes the box, a release anywhere else restores it.
// Enter closes the box; each activation restores the panel's colours.
#include <QDialog>
#include <QPoint>
#include <QSize>

class QFrame;
class QLabel;

namespace kivo {

class BlackAboutBoxWidget : public QDialog {
    Q_OBJECT
  public:
    // Where a box of the given frame size goes on a screen of the given size:
    // left := (screen width - width) * 4 / 7, top := (screen height - height)
    // * 3 / 7, on integers, truncating toward zero.
    static QPoint Placement(const QSize &screen, const QSize &window);

    // True while the "OK" panel shows black on white.
    bool okPanelPressed() const { return pressed_; }

    void FormActivate();
    void OKPnlMouseDown();
    void OKPnlMouseUp(const QPoint &posInPanel);
    void FormMouseUp();

    QFrame *Panel1 = nullptr; // holds the logo and the text lines
    QLabel *OKPnl = nullptr;

  protected:
    // title is the window title; panelSize the size of Panel1.
    BlackAboutBoxWidget(const QString &title, const QSize &panelSize, QWidget *parent);

    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void showEvent(QShowEvent *e) override;

    // Sets the box's pictures; called once, at its first showing, so that a
    // box nobody opens costs no picture at start.
    virtual void loadPictures() {}

    // A white text line for Panel1.
    QLabel *whiteLine(const QString &name, const QString &text, int pixelSize = 12, bool bold = false);

  private:
    void paintOKPanel();
    bool pressed_ = false;
    bool picturesLoaded_ = false;
};

} // namespace kivo
