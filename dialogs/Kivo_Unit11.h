#pragma once
// TForm11, the colour settings: the five colours of ErrorColors shown as
// seven sample entries. A caller selects the entry to start with
// (SelectEntry), runs exec(), and on QDialog::Accepted applies the colours of
// kivo().settings.ErrorColors that concern it.
//
// The public members below are what the editor, the preview window and the
// information window use; keep their names and types.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace kivo {

class TForm11 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm11(QWidget *parent = nullptr);
    ~TForm11() override;

    QListWidget *ListBox1 = nullptr;
    QPushButton *ChangeBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Selects entry row (0..6) of the list for the next showing.
    void SelectEntry(int row);
};

} // namespace kivo
