#pragma once
// Composing by dragging: a wagon of the available list (ListBox1) dragged
// onto the composition (ListBox2) or the preview strip is inserted where it
// is dropped; an item of the composition or a picture of the strip dragged
// along them moves there, and dragged onto the available list leaves the
// train. A drag starts once the mouse has moved the system's drag distance
// with the left button held, so a click still only selects; a thin mark
// shows where the wagon will go; Escape cancels. Each drop is one edit of
// the editor (TForm7::DropAvailableItem, DropCompositionItem,
// DropOutCompositionItem).
//
// The drag is followed with the mouse events themselves rather than with the
// platform's drag and drop: the three places live in two windows of this
// program, the mouse stays with the window where the drag began, and the
// drop is found by the mouse's position on the screen.
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace kivo {

class TForm7;

class EditorDrag : public QObject {
  public:
    explicit EditorDrag(TForm7 *editor);
    ~EditorDrag() override;

    enum class Place { None, Available, Composition, Strip };
    // Where a drop at globalPos would go: the place, and for the
    // composition and the strip the position the item would take there
    // (0 .. count). The strip counts only while the preview window shows.
    struct Target {
        Place place = Place::None;
        int at = -1;
        // A place in the train, where a drop puts the item at position at.
        bool inTrain() const { return place == Place::Composition || place == Place::Strip; }
    };
    Target targetAt(QPoint globalPos) const;

    bool dragging() const { return active_; }
    // The mark that shows where a drop goes (null before the first drag).
    QWidget *mark() const { return mark_; }

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    // What a press may start to drag; Place::None when nothing.
    struct Source {
        Place place = Place::None;
        int index = -1;
    };
    Source sourceAt(QObject *watched, QPoint globalPos) const;
    void showMark(const Target &t);
    void hideMark();
    void finish(bool drop, QPoint globalPos);

    TForm7 *editor_;
    Source source_;
    QPoint pressAt_;
    QPoint lastGlobal_;
    bool pending_ = false; // the left button is down on something that can be dragged
    bool active_ = false;  // the drag has started
    QPointer<QWidget> mark_;
};

} // namespace kivo
