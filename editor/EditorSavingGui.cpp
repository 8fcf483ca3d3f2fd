// Saving, naming and removing trains: writing the train into the checked
// train directories, Save as with the train-name dialog, and removing the
// train from the checked directories.
#include "editor/Kivo_Unit7.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "editor/EditorGui.h"
#include "editor/Kivo_Unit8.h"
#include "editor/TrainFile.h"
#include "editor/TrainNames.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/PlatformError.h"
#include "platform/WindowPlacementGui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

namespace kivo {
namespace {

QByteArray trainFilePath(const QByteArray &dir, const QByteArray &name) {
    // Whatever a listed file is called, no write or delete reaches outside
    // the train directories.
    if (!staysInTrainDirectory(name))
        throw PlatformError(QStringLiteral("\"%1\" cannot be the name of a train file.").arg(fromAnsi(name)));
    return kivo().start.DataDir + "\\" + dir + "\\" + name + ".trn";
}

} // namespace

void TForm7::SaveTrain(const QByteArray &name) {
    const TrainColumn trains{true, AtRearChkBx->isChecked(), ToLeftChkBx->isChecked(), ToRightChkBx->isChecked(),
                             toAnsi(SpeedEdit->text())};
    const TrainColumn special{InFrontChkBxSpecial->isChecked(), AtRearChkBxSpecial->isChecked(),
                              ToLeftChkBxSpecial->isChecked(), ToRightChkBxSpecial->isChecked(),
                              toAnsi(SpeedEditSpecial->text())};
    const QByteArray personSpeed = toAnsi(SpeedEditPerson->text());
    const QList<QByteArray> composition = listItems(ListBox2);
    const QList<QByteArray> comment = commentLines();
    auto write = [&](const char *dir, TrainDirKind kind) {
        const TrainFileValues v = trainFileValues(kind, trains, special, personSpeed);
        WriteTrainFile(trainFilePath(dir, name), v.Flags, v.Speed, composition, comment);
    };
    if (TrainsChkBx->isChecked())
        write("Trains", TrainDirKind::Trains);
    if (SpecialChkBx->isChecked())
        write("Special", TrainDirKind::Special);
    if (PersonChkBx->isChecked()) {
        if ((SpecialChkBx->isChecked() && !ToRightChkBxSpecial->isChecked()) ||
            (TrainsChkBx->isChecked() && !ToRightChkBx->isChecked()))
            messages().information(fromAnsi(texts_.msg3_line1 + "\n" + texts_.msg3_line2));
        else
            write("Person", TrainDirKind::Person);
    }
}

void TForm7::DeleteTrainFiles() {
    // The entry chosen in the list, and the current train's place in it.
    const QByteArray remembered = toAnsi(TrainsCmbBox->currentText());
    int p = TrainsCmbBox->findText(fromAnsi(CurrentTrainName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A file that cannot be deleted is reported once the list is right
    // again; the other directories are still tried.
    QString failure;
    const std::pair<QCheckBox *, const char *> dirs[] = {
        {PersonChkBx, "Person"}, {SpecialChkBx, "Special"}, {TrainsChkBx, "Trains"}};
    for (const auto &[box, dir] : dirs) {
        if (!box->isChecked())
            continue;
        const QByteArray path = trainFilePath(dir, CurrentTrainName);
        if (fileExists(path) && !deleteFile(path) && failure.isEmpty())
            failure = QStringLiteral("Cannot delete file \"%1\".").arg(fromAnsi(path));
    }
    // The list as the directory now holds it.
    ListTrainFiles(TrainsCmbBox);
    // The chosen entry wins when it is another train.
    if (remembered != CurrentTrainName) {
        const int r = TrainsCmbBox->findText(fromAnsi(remembered), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (r >= 0)
            p = r;
    }
    // That place, or the one before it when it was the last.
    const int n = TrainsCmbBox->count();
    TrainsCmbBox->setCurrentIndex(p < n ? p : p - 1);
    if (!failure.isEmpty())
        throw PlatformError(failure);
}

int TForm7::AskTrainName(const QByteArray &initialName, bool newTrainMode) {
    TForm8 *d = forms().Form8;
    if (!d)
        return QDialog::Rejected;
    d->NameEdit->setText(fromAnsi(initialName));
    d->NewTrainMode = newTrainMode;
    const QRect editor = outerGeometry(this);
    const QSize dialog = outerSize(d);
    const int top = editor.y() + (editor.height() - dialog.height()) / 2;
    int left = editor.x() + editor.width() - dialog.width() * 4 / 5;
    if (QScreen *s = screen(); s && left > s->availableGeometry().width() - dialog.width())
        left = s->availableGeometry().width() - dialog.width();
    moveFrameTo(d, QPoint(left, top));
    moveInside(d);
    return d->exec();
}

void TForm7::SaveAsBtnClick() {
    KivoList &k = kivo();
    // The train being left is saved first.
    LeaveTrain();
    // The new name.
    if (AskTrainName(CurrentTrainName, false) != QDialog::Accepted || forms().Form8->EnteredTrainName.isEmpty())
        return;
    const QByteArray entered = forms().Form8->EnteredTrainName;
    // The directory changes once the train is written.
    QByteArray dir = k.CurrentTrainDir;
    const TrainDirKind current = trainDirKind(dir);
    QCheckBox *own = current == TrainDirKind::Trains    ? TrainsChkBx
                     : current == TrainDirKind::Special ? SpecialChkBx
                                                        : PersonChkBx;
    const bool any = TrainsChkBx->isChecked() || SpecialChkBx->isChecked() || PersonChkBx->isChecked();
    if (any && !own->isChecked())
        dir = TrainsChkBx->isChecked() ? "Trains" : SpecialChkBx->isChecked() ? "Special" : "Person";
    else if (!any)
        own->setChecked(true);
    // The train is written under the new name.
    SaveTrain(entered);
    k.CurrentTrainDir = dir;
    // It is the current train from now on.
    CurrentTrainName = entered;
    setCaptionForTrain(false);
    // The list shows it.
    ListTrainFiles(TrainsCmbBox);
    selectTrainInList(entered);
    if (TrainsCmbBox->currentIndex() >= 0)
        CurrentTrainName = toAnsi(TrainsCmbBox->currentText());
    CurrentTrainPath = k.start.DataDir + "\\" + k.CurrentTrainDir + "\\" + CurrentTrainName + ".trn";
    setCaptionForTrain(false);
    selectDirInBox(k.CurrentTrainDir);
}

void TForm7::RemoveBtnClick() {
    if (CurrentTrainName.isEmpty()) {
        messages().information(fromAnsi(texts_.msg1));
        return;
    }
    if (ListBox2->count() > 0 &&
        !messages().confirm(fromAnsi(texts_.msg2_line1 + " (" + CurrentTrainName + ") " + texts_.msg2_line2 + "?")))
        return;
    DeleteTrainFiles();
    if (TrainsCmbBox->currentIndex() < 0)
        ClearTrain();
    else
        LoadTrain(true);
}

} // namespace kivo
