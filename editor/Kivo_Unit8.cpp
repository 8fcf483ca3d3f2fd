/*
 * Runs the dialog that takes a train name and decides whether it may close with it. Each show
 * event loads the translated texts into the label, the Cancel button and the message members that
 * the closing check uses later. Both buttons hand a result to done, which asks FormCloseQuery and
 * closes only when that returns true. The outcome leaves through EnteredTrainName and, for New,
 * the shared CurrentTrainDir, so NewTrainMode has to be set before OK is pressed.
 */
#include "editor/Kivo_Unit8.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "editor/TrainNames.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/HandlerGui.h"
#include "platform/Messages.h"
#include "platform/PlatformError.h"
#include "settings/Language.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace kivo {
namespace {

// Message texts are joined as bytes with CR LF; here they are decoded and each pair becomes a
// single line feed, so "a\r\nb" gives "a\nb".
QString crlfToNewline(const QByteArray &text) {
    QString s = fromAnsi(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

// Joins the parts without checking them, so name must have passed checkTrainName first; a
// backslash in it would lead to another directory.
QByteArray trainPath(const QByteArray &dir, const QByteArray &name) {
    return kivo().start.DataDir + "\\" + dir + "\\" + name + ".trn";
}

} // namespace

TForm8::TForm8(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    forms().Form8 = this;
    setObjectName(QStringLiteral("Form8"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(274, 95);
    QFont bold = font();
    bold.setBold(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bold);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(10, 10, 256, 13);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setFont(bold);
    NameEdit->setGeometry(9, 27, 256, 21);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(56, 59, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(143, 59, 75, 25);
    // With auto-default off, Cancel does not become the default button when it gets the focus, so
    // Enter still goes to OK.
    CancelBtn->setAutoDefault(false);
    EmptyListBox = new QListWidget(this);
    EmptyListBox->setObjectName(QStringLiteral("EmptyListBox"));
    EmptyListBox->hide();

    connectHandler(OKBtn, &QPushButton::clicked, this, &TForm8::OKBtnClick);
    connectHandler(CancelBtn, &QPushButton::clicked, this, &TForm8::CancelBtnClick);

    // Centred on the screen.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move((g.width() - width()) / 2, (g.height() - height()) / 2);
    }
}

TForm8::~TForm8() {
    // Clears the shared pointer only while it still refers to this dialog; one that registered
    // itself later stays reachable.
    if (forms().Form8 == this)
        forms().Form8 = nullptr;
}

void TForm8::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    guarded([&] { FormActivate(); });
}

// The messages are kept as bytes because FormCloseQuery joins them with the byte form of the name
// and decodes the whole once. The label starts at x 10 in a dialog 274 wide, so its width ends up
// between 256 and 264.
void TForm8::FormActivate() {
    const KivoList &k = kivo();
    const LanguagePass t(k.LanguageFile(), k.settings.CurrentLanguage);
    setWindowTitle(fromAnsi(t.text("Form8.Caption", "Name")));
    Label1->setText(fromAnsi(t.text("Form8.Label1.Caption", "Enter the name of the train")));
    CancelBtn->setText(fromAnsi(t.text("Form8.CancelBtn.Caption", "Cancel")));
    msgLine1_ = t.text("Form8.Msg.Line1", "The train");
    msgLine2_ = t.text("Form8.Msg.Line2", "already exists in at least one");
    msgLine3_ = t.text("Form8.Msg.Line3", "of the directories Person, Special or Trains.");
    msgLine4_ = t.text("Form8.Msg.Line4", "Are you sure you want to continue?");
    msg2_ = t.text("Form8.Msg2", "Sorry, something went wrong with saving the train.");
    msg3_ = t.text("Form8.Msg3", "This name cannot be the name of a train file.");
    // The label is bold: where the translation needs more room than the
    // layout gave it, it grows to the dialog's right edge.
    Label1->resize(std::max(256, std::min(Label1->sizeHint().width(), width() - Label1->x())), Label1->height());
    NameEdit->setFocus();
}

void TForm8::OKBtnClick() { done(QDialog::Accepted); }
void TForm8::CancelBtnClick() { done(QDialog::Rejected); }

// Returning false keeps the dialog open for another try. Every refusal comes before the
// assignments to CurrentTrainDir and EnteredTrainName, so a rejected name or a failed write leaves
// both as they were.
bool TForm8::FormCloseQuery(int r) {
    if (r != QDialog::Accepted)
        return true;
    const QString typed = NameEdit->text();
    // A name that cannot be a train file is refused before anything on disk
    // is looked at, so that no name reaches outside the train directories.
    if (checkTrainName(typed) != TrainNameFault::None) {
        messages().information(crlfToNewline(msg3_));
        return false;
    }
    // The check above has already refused text that does not survive the round trip through
    // Windows-1252, so this conversion loses nothing.
    const QByteArray name = toAnsi(typed);
    KivoList &k = kivo();
    const bool inPerson = fileExists(trainPath("Person", name));
    const bool inSpecial = fileExists(trainPath("Special", name));
    const bool inTrains = fileExists(trainPath("Trains", name));
    // A working copy: the shared directory must not change before the file has been created.
    QByteArray dir = k.CurrentTrainDir;
    if (inPerson || inSpecial || inTrains) {
        const QByteArray question = msgLine1_ + " " + name + " " + msgLine2_ + "\r\n" + msgLine3_ + "\r\n" + msgLine4_;
        if (!messages().confirm(crlfToNewline(question)))
            return false;
        // Only New moves, and only when the current directory holds the name while another is
        // free. With the name in all three, dir stays and the confirmed file is replaced by an
        // empty one.
        if (NewTrainMode && !(inPerson && inSpecial && inTrains) && fileExists(trainPath(dir, name))) {
            // The target moves to a directory that does not hold the name.
            const QByteArray lower = dir.toLower();
            // From Trains, a name held only there goes to Special, and one held in Trains and
            // Special goes to Person. From Special, with Person taken as well, the last branch
            // gives Trains, which must be free because not all three hold the name.
            if (lower != "special" && !inSpecial)
                dir = "Special";
            else if (lower != "person" && !inPerson)
                dir = "Person";
            else
                dir = "Trains";
        }
    }
    if (NewTrainMode) {
        // The empty train file; a name present in all three directories
        // replaces the one of the current directory in one step, so a
        // failed create keeps the old file.
        try {
            writeFile(trainPath(dir, name), QByteArray());
        } catch (const PlatformError &) {
            messages().information(crlfToNewline(msg2_));
            return false;
        }
        k.CurrentTrainDir = dir;
    }
    EnteredTrainName = name;
    return true;
}

// QDialog sends accept, reject, Escape and the window's close button through here too, so no way
// of ending the dialog skips the query. Since close starts as false, only a query that returned
// true lets it end.
void TForm8::done(int r) {
    bool close = false;
    guarded([&] { close = FormCloseQuery(r); });
    if (close)
        QDialog::done(r);
}

} // namespace kivo
