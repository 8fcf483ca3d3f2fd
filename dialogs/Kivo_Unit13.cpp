#include "dialogs/Kivo_Unit13.h"

#include "catalogue/Forms.h"

#include "platform/Ansi.h"

#include <QPlainTextEdit>
#include <QPushButton>

// The dialog's controls without their layout or behaviour yet: callers can
// fill, place and show it.
namespace kivo {

TForm13::TForm13(QWidget *parent) : QDialog(parent) {
    setObjectName("Form13");
    forms().Form13 = this;
    resize(386, 208);
    KommMemo1 = new QPlainTextEdit(this);
    OKBtn = new QPushButton("&OK", this);
    ChangeBtn = new QPushButton(this);
    ChangeBtn->hide();
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TForm13::~TForm13() {
    if (forms().Form13 == this)
        forms().Form13 = nullptr;
}

void TForm13::SetDescription(const QByteArray &text) { KommMemo1->setPlainText(fromAnsi(text)); }

} // namespace kivo
