#include "settings/Kivo_Unit2.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/WagonTable.h"
#include "dialogs/Kivo_Unit5.h"
#include "editor/Kivo_Unit7.h"
#include "platform/Ansi.h"
#include "platform/DialogKeysGui.h"
#include "platform/Files.h"
#include "platform/HandlerGui.h"
#include "platform/Messages.h"
#include "platform/PlatformError.h"
#include "platform/QtTranslations.h"
#include "platform/TextFitGui.h"
#include "platform/WheelGuardGui.h"
#include "platform/WindowPlacementGui.h"
#include "preview/Kivo_Unit10.h"
#include "resources/Artwork.h"
#include "settings/HelpTexts.h"
#include "settings/Kivo_Unit3.h"
#include "settings/Kivo_Unit4.h"
#include "settings/Kivo_Unit6.h"
#include "settings/Language.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace kivo {
namespace {

// Shows the hourglass over a button while an operation runs, and restores
// the normal cursor however the operation ends.
class HourglassOn {
  public:
    explicit HourglassOn(QWidget *w) : w_(w) {
        w_->setCursor(Qt::WaitCursor);
        w_->window()->repaint();
    }
    ~HourglassOn() { w_->unsetCursor(); }
    HourglassOn(const HourglassOn &) = delete;
    HourglassOn &operator=(const HourglassOn &) = delete;

  private:
    QWidget *w_;
};

template <class W> W *place(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(left, top, width, height);
    return w;
}

// The picture has at most 256 colours: its white entry of the colour table
// becomes transparent, which needs no pass over the pixels.
QPixmap withWhiteTransparent(QImage picture) {
    if (picture.format() != QImage::Format_Indexed8)
        picture = picture.convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> table = picture.colorTable();
    for (QRgb &c : table)
        if ((c & 0xffffffu) == 0xffffffu)
            c = qRgba(255, 255, 255, 0);
    picture.setColorTable(table);
    return QPixmap::fromImage(picture);
}

QString crlfToNewline(const QByteArray &text) {
    QString s = fromAnsi(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) {
    forms().Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(498, 322);
    setBackgroundRole(QPalette::Window);

    Image1 = place(new QLabel(this), "Image1", 0, 0, 318, 323);
    NewSeasonChkBx = place(new QCheckBox(this), "NewSeasonChkBx", 208, 10, 159, 15);
    CatenaryChkBx = place(new QCheckBox(this), "CatenaryChkBx", 208, 25, 159, 15);
    FastComputerChkBx = place(new QCheckBox(this), "FastComputerChkBx", 208, 40, 159, 15);
    PriorityChkBx = place(new QCheckBox(this), "PriorityChkBx", 208, 55, 159, 15);
    CompTrnsBtn = place(new QPushButton(this), "CompTrnsBtn", 368, 8, 121, 33);
    AbouttrnsBtn = place(new QPushButton(this), "AbouttrnsBtn", 368, 48, 121, 33);
    AboutTalvekBtn = place(new QPushButton(this), "AboutTalvekBtn", 368, 88, 121, 33);
    AboutKIVOBtn = place(new QPushButton(this), "AboutKIVOBtn", 368, 128, 121, 33);
    OKBtn = place(new QPushButton(QStringLiteral("&OK"), this), "OKBtn", 368, 168, 121, 33);
    Label1 = place(new QLabel(this), "Label1", 318, 246, 171, 13);
    LanguageCmbBx = place(new QComboBox(this), "LanguageCmbBx", 418, 267, 71, 21);
    AboutBtn = place(new QPushButton(this), "AboutBtn", 338, 294, 71, 18);
    HelpBtn = place(new QPushButton(this), "HelpBtn", 418, 294, 71, 18);
    // Enter presses OK wherever the focus is; Escape closes the window as
    // its close box does, without saving.
    installDialogKeys(this, OKBtn, EscapeCloses::Yes);
    for (QPushButton *b : {CompTrnsBtn, AbouttrnsBtn, AboutTalvekBtn, AboutKIVOBtn, AboutBtn, HelpBtn})
        b->setAutoDefault(false);
    Label1->setTextFormat(Qt::PlainText);
    ignoreWheelUnlessFocused(LanguageCmbBx);

    connectHandler(LanguageCmbBx, &QComboBox::activated, this, &TForm2::LanguageCmbBxSelect);
    connectHandler(CompTrnsBtn, &QPushButton::clicked, this, &TForm2::CompTrnsBtnClick);
    connectHandler(AbouttrnsBtn, &QPushButton::clicked, this, &TForm2::AbouttrnsBtnClick);
    connectHandler(AboutKIVOBtn, &QPushButton::clicked, this, &TForm2::AboutKIVOBtnClick);
    connectHandler(AboutTalvekBtn, &QPushButton::clicked, this, &TForm2::AboutTalvekBtnClick);
    connectHandler(AboutBtn, &QPushButton::clicked, this, &TForm2::AboutBtnClick);
    connectHandler(HelpBtn, &QPushButton::clicked, this, &TForm2::HelpBtnClick);
    connectHandler(PriorityChkBx, &QCheckBox::toggled, this, &TForm2::PriorityChkBxClick);
    connectHandler(OKBtn, &QPushButton::clicked, this, &TForm2::OKBtnClick);

    KivoList &k = kivo();
    // The settings.
    ScreensaverOptions o;
    const ProfileFile settingsFile(k.SettingsFile()); // one read for the settings and the colour list
    loadSettings(settingsFile, o, k.settings);
    NewSeasonChkBx->setChecked(o.TwoDaySeason);
    CatenaryChkBx->setChecked(o.Catenary);
    FastComputerChkBx->setChecked(o.Fast);
    PriorityChkBx->setChecked(k.settings.Kiv2Priority);
    k.CustomColors = readCustomColors(settingsFile);
    // The priority box only where both screensavers are installed.
    PriorityChkBx->setVisible(k.start.BothScreensaversInstalled);
    // The languages, and the texts of the chosen one.
    buildLanguageList();
    // The picture, its white pixels transparent.
    Image1->setPixmap(withWhiteTransparent(mainWindowPicture()));
    // Hints show after 700 ms and hide after 10 s: the tool-tip defaults.
    // Centred on the screen.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        const QSize outer = outerSize(this);
        moveFrameTo(this, QPoint(centredLeft(g.width(), outer.width()), centredLeft(g.height(), outer.height())));
    }
    // The wagon files' list. A missing directory is reported now, as
    // the system's file list reports it, and the window opens all the same.
    k.FileListBox2.Directory = k.WagonDir();
    k.FileListBox2.Mask = "*.wgn";
    try {
        k.FileListBox2.refresh();
    } catch (const PlatformError &e) {
        messages().errorReport(e.message());
    }
}

ScreensaverOptions TForm2::options() const {
    ScreensaverOptions o;
    o.TwoDaySeason = NewSeasonChkBx->isChecked();
    o.Catenary = CatenaryChkBx->isChecked();
    o.Fast = FastComputerChkBx->isChecked();
    return o;
}

void TForm2::buildLanguageList() {
    KivoList &k = kivo();
    // One read of the language file for the list and the texts.
    const ProfileFile file(k.LanguageFile());
    const QList<QByteArray> names = languageList(file);
    LanguageCmbBx->clear();
    for (const QByteArray &n : names)
        LanguageCmbBx->addItem(fromAnsi(n), n);
    LanguageCmbBx->setCurrentIndex(findLanguage(names, k.settings.CurrentLanguage));
    languageChange(&file);
}

void TForm2::LanguageCmbBxSelect() { languageChange(); }

void TForm2::languageChange(const ProfileFile *file) {
    KivoList &k = kivo();
    k.settings.CurrentLanguage = LanguageCmbBx->currentData().toByteArray();
    // Qt's own texts first, so that the language file's texts set below stay.
    useQtTranslations(fromAnsi(k.settings.CurrentLanguage));
    const LanguagePass t = file ? LanguagePass(*file, k.settings.CurrentLanguage)
                                : LanguagePass(k.LanguageFile(), k.settings.CurrentLanguage);
    const QString c = fromAnsi(t.text("Form2.Caption", "About"));
    setWindowTitle(c);
    CompTrnsBtn->setText(fromAnsi(t.text("Form2.CompTrnsBtn.Caption", "&Compose Trains")));
    AbouttrnsBtn->setText(c + QLatin1Char(' ') + fromAnsi(t.text("Form2.AbouttrnsBtn.Caption", "the &Trains")));
    AboutKIVOBtn->setText(c + QLatin1String(" Brenmark"));
    AboutTalvekBtn->setText(c + QLatin1String(" Talvek"));
    AboutBtn->setText(c);
    HelpBtn->setText(fromAnsi(t.text("Form7.HelpBtn.Caption", "&Help")));
    setWindowTitle(c + QLatin1String("..."));
    NewSeasonChkBx->setText(fromAnsi(t.text("Form2.NewSeasonChkBx.Caption", "New &season every two days")));
    CatenaryChkBx->setText(fromAnsi(t.text("Form2.CatenaryChkBx.Caption", "Catenar&y")));
    FastComputerChkBx->setText(fromAnsi(t.text("Form2.FastComputerChkBx.Caption", "&Fast Computer")));
    PriorityChkBx->setText(fromAnsi(t.text("Form2.PriorityChkBx.Caption", "&KIVO2 priority")));
    Label1->setText(fromAnsi(t.text("Form2.Label1.Caption", "Interface for WindowsXP with NTFS")));
    fitTexts(t.number("Form2.Label1.Left", 318));
    refreshProgramTexts(k, t);
    const QByteArray hint = t.text("Form2.lang_hint1", "A description how other languages") + "\r\n" +
                            t.text("Form2.lang_hint2", "can be added to the program is in") + "\r\n" +
                            t.text("Form2.lang_hint3", "section \"Languages\" of the Help");
    LanguageCmbBx->setToolTip(crlfToNewline(hint));
}

void TForm2::fitTexts(int label1Left) {
    // The layout was made for the narrow Windows dialog font. A text that
    // needs more room grows its control into the free room beside it (the
    // interface line to the right up to the buttons' edge, the language box
    // to the left over the free space beside the picture), else it is
    // condensed: the check boxes stand between the picture's wires and the
    // buttons, the buttons in their column.
    constexpr int kRightEdge = 488; // the buttons' right edge
    for (auto [box, top] :
         {std::pair{NewSeasonChkBx, 10}, {CatenaryChkBx, 25}, {FastComputerChkBx, 40}, {PriorityChkBx, 55}})
        fitText(box, QRect(208, top, 159, 15), 208, 366);
    for (auto [button, top] :
         {std::pair{CompTrnsBtn, 8}, {AbouttrnsBtn, 48}, {AboutTalvekBtn, 88}, {AboutKIVOBtn, 128}, {OKBtn, 168}})
        fitText(button, QRect(368, top, 121, 33), 368, kRightEdge);
    // The line ends where the buttons end, never beyond them; it takes the
    // height of a line of its font where that is more than the layout's 13
    // pixels: the room below it is free.
    fitText(Label1, QRect(label1Left, 246, 171, 13), label1Left, kRightEdge);
    fitText(LanguageCmbBx, QRect(418, 267, 71, 21), 318, kRightEdge, GrowFrom::Right);
    fitText(AboutBtn, QRect(338, 294, 71, 18), 338, 408);
    fitText(HelpBtn, QRect(418, 294, 71, 18), 418, kRightEdge);
}

bool TForm2::event(QEvent *e) {
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    return r;
}

void TForm2::showEvent(QShowEvent *e) {
    installCheckPending_ = true;
    QWidget::showEvent(e);
}

void TForm2::FormActivate() {
    const StartupState &s = kivo().start;
    CompTrnsBtn->setEnabled(s.DataDirExists);
    AbouttrnsBtn->setEnabled(s.DataDirExists);
    const bool installed = s.ScreensaverInstalled && s.DataDirExists;
    NewSeasonChkBx->setEnabled(installed);
    CatenaryChkBx->setEnabled(installed);
    FastComputerChkBx->setEnabled(installed);
    kivo().PreviewWindowPlaced = false;
    // The preview window goes to the bottom of the work area, and the editor
    // stands directly above it.
    if (s.AllWindowsCreated && forms().Form10)
        forms().Form10->PlaceAtBottom();
    if (s.AllWindowsCreated && forms().Form7 && forms().Form10)
        forms().Form7->PlaceAbovePreview(outerGeometry(static_cast<QWidget *>(forms().Form10)).top());
    if (installCheckPending_) {
        installCheckPending_ = false;
        installationCheck();
    }
}

void TForm2::installationCheck() {
    const KivoList &k = kivo();
    const InstallMessages &m = k.installMessages;
    // The directory is shown as the file system spells it, in any script.
    const QString inDir = crlfToNewline("\r\n" + m.Form7_inDirLbl + " ") + displayPath(k.start.SystemRootDir);
    QString text;
    if (!k.start.ScreensaverInstalled && !k.start.DataDirExists)
        text = crlfToNewline(m.Form2_msg1);
    else if (!k.start.DataDirExists)
        text = crlfToNewline(m.Form1_msg2 + "\r\n" + m.Form2_msg2_line2) + inDir;
    else if (!k.start.ScreensaverInstalled)
        text = crlfToNewline(m.Form1_msg2 + "\r\n" + m.Form2_msg2_line3) + inDir;
    else
        return;
    messages().information(text);
}

void TForm2::CompTrnsBtnClick() {
    HourglassOn wait(CompTrnsBtn);
    BuildWagonTable();
    TForm7 *editor = forms().Form7;
    if (editor) {
        FillWagonLists(editor->ListBox1, editor->ListBox1DF, true);
        ListTrainFiles(editor->TrainsCmbBox);
        editor->TrainsCmbBox->setCurrentIndex(-1);
        editor->TrainName->setText(QString());
        editor->OpenPending = true;
    }
    kivo().DuplicateNamesSeen = false;
    if (editor)
        editor->exec();
}

void TForm2::AbouttrnsBtnClick() {
    HourglassOn wait(AbouttrnsBtn);
    BuildWagonTable();
    kivo().DuplicateNamesSeen = false;
    // The lists, both check boxes (their handlers run on a change) and the
    // duplicate flag, then the information window modally.
    if (TForm5 *info = forms().Form5) {
        info->Prepare();
        info->exec();
    }
}

void TForm2::AboutKIVOBtnClick() {
    if (forms().Form3)
        forms().Form3->exec();
}

void TForm2::AboutTalvekBtnClick() {
    if (forms().Form4)
        forms().Form4->exec();
}

void TForm2::AboutBtnClick() {
    if (forms().Form6)
        forms().Form6->exec();
}

void TForm2::HelpBtnClick() { showHelpInCurrentLanguage(QStringLiteral("main")); }

void TForm2::PriorityChkBxClick() { kivo().settings.Kiv2Priority = PriorityChkBx->isChecked(); }

void TForm2::OKBtnClick() {
    KivoList &k = kivo();
    // A failed write throws: the error report shows it and the window stays.
    saveSettings(k.SettingsFile(), options(), k.settings, k.CustomColors);
    close();
}

void TForm2::closeEvent(QCloseEvent *e) {
    e->accept();
    emit closed();
}

} // namespace kivo
