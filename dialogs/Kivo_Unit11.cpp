#include "dialogs/Kivo_Unit11.h"

#include "catalogue/Forms.h"

#include <QListWidget>
#include <QPushButton>

// The dialog's controls without their layout or behaviour yet: callers can
// select an entry and show it.
namespace kivo {

TForm11::TForm11(QWidget *parent) : QDialog(parent) {
    setObjectName("Form11");
    forms().Form11 = this;
    ListBox1 = new QListWidget(this);
    for (int i = 0; i < 7; ++i)
        ListBox1->addItem(QString());
    ChangeBtn = new QPushButton(this);
    OKBtn = new QPushButton("&OK", this);
    CancelBtn = new QPushButton(this);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TForm11::~TForm11() {
    if (forms().Form11 == this)
        forms().Form11 = nullptr;
}

void TForm11::SelectEntry(int row) { ListBox1->setCurrentRow(row); }

} // namespace kivo
