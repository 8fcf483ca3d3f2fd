// The editor's composition editing: no train, loading a train, leaving it,
// the edits, the marks of faulty items, the choice of train and directory,
// Undo and New.
#include "editor/Kivo_Unit7.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/PictureLoadCache.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonFile.h"
#include "catalogue/WagonImageWidget.h"
#include "editor/EditorGui.h"
#include "editor/EditorListsGui.h"
#include "editor/Kivo_Unit8.h"
#include "editor/TrainFile.h"
#include "editor/TrainNames.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/PlatformError.h"
#include "preview/Kivo_Unit10.h"
#include "preview/PreviewStripGui.h"

#include <QAction>
#include <QCheckBox>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

namespace kivo {

void TForm7::ClearTrain() {
    // The caption without a train.
    setWindowTitle(fromAnsi(texts_.caption));
    // Lists, labels and buttons greyed out and emptied.
    for (QWidget *w :
         std::initializer_list<QWidget *>{AvailCompItemsLbl, CurrTrnCompLbl, PropertLbl, DirectLbl, TrainCanLbl,
                                          AtRearLbl, InFrontLbl, ToLeftLbl, ToRightLbl, SpeedL})
        w->setEnabled(false);
    ListBox1->setEnabled(false);
    selectRow(ListBox1, -1);
    ListBox1->viewport()->update();
    ListBox2->clear();
    ListBox2->setEnabled(false);
    ErrorItemsListBox->clear();
    forgetMarks();
    TrainsCmbBox->setCurrentIndex(-1);
    for (QWidget *w :
         std::initializer_list<QWidget *>{AddSpdBtn, RemSpdBtn, UpSpdBtn, DownSpdBtn, RemoveBtn, SaveAsBtn, CommentLbl})
        w->setEnabled(false);
    Moveleft1->setEnabled(false);
    Moveright1->setEnabled(false);
    Remove1->setEnabled(false);
    CommentMemo->clear();
    CommentMemo->setEnabled(false);
    ErrorCount = 0;
    ErrorLbl2->clear();
    // Directory and movement boxes unticked and greyed out, speeds empty.
    for (QCheckBox *b : {PersonChkBx, SpecialChkBx, TrainsChkBx, AtRearChkBx, ToLeftChkBx, ToRightChkBx,
                         AtRearChkBxSpecial, InFrontChkBxSpecial, ToLeftChkBxSpecial, ToRightChkBxSpecial}) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    for (QLineEdit *e : {SpeedEditPerson, SpeedEditSpecial, SpeedEdit}) {
        e->clear();
        setSpeedFieldEnabled(e, false);
    }
    // No picture and no picture error.
    Image1->hide();
    ErrorLbl->hide();
    // No train, nothing changed, nothing to undo.
    CurrentTrainName.clear();
    CurrentTrainPath.clear();
    CompositionChanged = false;
    PropertiesChanged = false;
    UndoBtn->setEnabled(false);
    // With no train there is no wagon to name in the menus.
    TrainName->setText(QString());
    TrainName0->setText(QString());
    // An empty strip.
    ClearPreviewStrip();
}

void TForm7::LoadTrain(bool RebuildPreview) {
    KivoList &k = kivo();
    // No error count of the train before.
    ErrorLbl2->clear();
    // The chosen train is the current one, in the caption and as a path.
    CurrentTrainName = toAnsi(TrainsCmbBox->currentText());
    setCaptionForTrain(true);
    CurrentTrainPath = k.start.DataDir + "\\" + k.CurrentTrainDir + "\\" + CurrentTrainName + ".trn";
    // A train can be removed; the available list takes part once there is a train.
    RemoveBtn->setEnabled(true);
    const bool enabled = !CurrentTrainName.isEmpty();
    ListBox1->setEnabled(enabled);
    if (enabled && selectedRow(ListBox1) < 0 && ListBox1->count() > 0) {
        selectRow(ListBox1, 0);
        selectRow(ListBox1DF, 0);
        QList<QByteArray> lines;
        ReadWagonDetails(lines, 0, AvailableItemInfo);
        if (catalogueLoads(0))
            AvailableDescription = MemoToText(lines);
    }
    // Labels, composition and comment follow whether there is a train.
    for (QWidget *w : std::initializer_list<QWidget *>{AvailCompItemsLbl, CurrTrnCompLbl, PropertLbl, DirectLbl,
                                                       TrainCanLbl, AtRearLbl, InFrontLbl, ToLeftLbl, ToRightLbl,
                                                       SpeedL, ListBox2, CommentLbl, CommentMemo})
        w->setEnabled(enabled);
    // Nothing is taken as shown, so that the picture area shows this
    // train's first item, or nothing for a train without items, never the
    // wagon of the train before.
    k.ShownCompositionIndex = -2;
    CommentMemo->clear();
    ErrorItemsListBox->clear();
    ListBox2->clear();
    forgetMarks();
    CompositionChanged = false;
    // Nothing of the train shown before stays as this train's item.
    CompositionItemInfo = WagonInfo{};
    CompositionDescription.clear();
    // A train whose file is missing reads as an empty file, so the boxes
    // are those of this train's directory, never those of the train before.
    if (enabled) {
        const TrainFileContent c = ReadTrainFile(CurrentTrainPath);
        QStringList items;
        for (const QByteArray &name : c.Composition)
            items.append(fromAnsi(name));
        ListBox2->addItems(items);
        ErrorItemsListBox->addItems(QStringList(items.size(), QString()));
        QStringList comment;
        for (const QByteArray &line : c.Comment)
            comment.append(fromAnsi(line));
        CommentMemo->setPlainText(comment.join(QLatin1Char('\n')));
        LastValidSpeed = LastValidSpeedSpecial = c.Speed;
        for (QLineEdit *e : {SpeedEditPerson, SpeedEditSpecial, SpeedEdit})
            e->setText(fromAnsi(c.Speed));
        // The comment shows from its start.
        QTextCursor cursor = CommentMemo->textCursor();
        cursor.movePosition(QTextCursor::Start);
        CommentMemo->setTextCursor(cursor);
        // The directory boxes: the current directory's ticked.
        const TrainDirKind dir = trainDirKind(k.CurrentTrainDir);
        for (QCheckBox *b : {PersonChkBx, SpecialChkBx, TrainsChkBx})
            b->setEnabled(true);
        TrainsChkBx->setChecked(dir == TrainDirKind::Trains);
        SpecialChkBx->setChecked(dir == TrainDirKind::Special);
        PersonChkBx->setChecked(dir == TrainDirKind::Person);
        // The movement boxes as the file has them.
        ToLeftChkBx->setChecked(c.ToLeft);
        ToRightChkBx->setChecked(c.ToRight);
        AtRearChkBx->setChecked(c.AtRear);
        ToLeftChkBxSpecial->setChecked(c.ToLeft);
        ToRightChkBxSpecial->setChecked(c.ToRight);
        AtRearChkBxSpecial->setChecked(c.AtRear);
        InFrontChkBxSpecial->setChecked(c.InFront);
        // Only the current directory's boxes and speed field can be changed; a Person train
        // not moving in front to the right only is changed (it is rewritten with Person's values).
        switch (dir) {
        case TrainDirKind::Trains:
            for (QCheckBox *b : {AtRearChkBx, ToLeftChkBx, ToRightChkBx})
                b->setEnabled(true);
            setSpeedFieldEnabled(SpeedEdit, true);
            PropertiesChanged = false;
            SavedCaret = SavedSelLength = 0;
            Rejected = false;
            break;
        case TrainDirKind::Special:
            for (QCheckBox *b : {AtRearChkBxSpecial, InFrontChkBxSpecial, ToLeftChkBxSpecial, ToRightChkBxSpecial})
                b->setEnabled(true);
            setSpeedFieldEnabled(SpeedEditSpecial, true);
            PropertiesChanged = false;
            SavedCaret = SavedSelLength = 0;
            Rejected = false;
            break;
        case TrainDirKind::Person:
            PropertiesChanged = !(c.ToRight && !c.ToLeft && c.InFront);
            break;
        }
        // A freshly read train has nothing to undo.
        UndoBtn->setEnabled(false);
    }
    // The first item is selected; an empty train counts as changed, so that leaving it removes it.
    if (ListBox2->count() > 0) {
        selectRow(ListBox2, 0);
        SaveAsBtn->setEnabled(true);
    } else {
        selectRow(ListBox2, -1);
        PropertiesChanged = true;
    }
    // A strip that is not rebuilt shows the composition read again (Undo
    // of property changes only): it stays built, so that zooming goes on.
    if (RebuildPreview)
        k.PreviewBuilt = false;
    UpdateEditControls();
    if (RebuildPreview && PreviewChkBx->isChecked())
        BuildPreviewStrip();
    if (PreviewChkBx->isChecked())
        if (QWidget *preview = static_cast<QWidget *>(forms().Form10); preview && preview->isHidden())
            preview->show();
    // The saved trains list keeps the focus.
    TrainsCmbBox->setFocus();
}

void TForm7::LeaveTrain() {
    if (CurrentTrainName.isEmpty())
        return;
    if (ListBox2->count() == 0)
        DeleteTrainFiles();
    else if (CompositionChanged || PropertiesChanged)
        SaveTrain(CurrentTrainName);
}

void TForm7::UpdateEditControls() {
    KivoList &k = kivo();
    const int sel = selectedRow(ListBox2);
    const int n = ListBox2->count();
    AddSpdBtn->setEnabled(ListBox1->isEnabled() && selectedRow(ListBox1) >= 0);
    RemSpdBtn->setEnabled(sel >= 0);
    Remove1->setEnabled(sel >= 0);
    UpSpdBtn->setEnabled(sel > 0);
    Moveleft1->setEnabled(sel > 0);
    DownSpdBtn->setEnabled(sel >= 0 && sel < n - 1);
    Moveright1->setEnabled(sel >= 0 && sel < n - 1);
    SaveAsBtn->setEnabled(n > 0);
    UpdateErrorMarks();
    // After a check of every row, all rows are drawn again; otherwise only
    // the rows whose mark changed were (and the list draws the rows whose
    // text or selection changed itself).
    if (!marks_.lastCheckPartial)
        ListBox2->viewport()->update();
    if (sel != k.ShownCompositionIndex || (sel >= 0 && markOf(sel) != ShownErrorMark))
        showCompositionSafely();
    if (sel < 0) {
        ShownErrorMark = "X";
        if (ShapeListBx2->isVisible() || n == 0)
            TrainName->setText(QString());
    } else {
        ShownErrorMark = markOf(sel);
        setMenuName(TrainName, toAnsi(ListBox2->item(sel)->text()));
    }
}

bool TForm7::catalogueLoads(int p, bool *watched) const {
    const KivoList &k = kivo();
    if (watched)
        *watched = true; // no file is looked at
    if (p < 0 || p >= int(k.WagonTable.size()) || p >= int(k.WagonCount))
        return false;
    const QByteArray &bitmap = k.WagonTable[std::size_t(p)].Info.Bitmap;
    if (bitmap.isEmpty())
        return false;
    // The native path is resolved once per opening; a file that is missing
    // there is looked for again, in case it has come with another spelling.
    if (picturePaths_.size() != k.WagonTable.size())
        picturePaths_.assign(k.WagonTable.size(), PicturePath{});
    PicturePath &pp = picturePaths_[std::size_t(p)];
    if (pp.native.isEmpty() || pp.bitmap != bitmap) {
        const QByteArray path = k.WagonDir() + "\\" + bitmap;
        const QByteArray native = QFile::encodeName(nativePath(path));
        pp = PicturePath{bitmap, path, native, native.mid(native.lastIndexOf('/') + 1)};
    }
    const bool inWagonDir = wagonDirFd_ >= 0 && pp.native.size() == wagonDirNative_.size() + 1 + pp.base.size() &&
                            pp.native.startsWith(wagonDirNative_);
    if (watched)
        *watched = inWagonDir;
    if (inWagonDir ? pictureLoadCache().loadsAt(wagonDirFd_, pp.base, pp.native, pp.path)
                   : pictureLoadCache().loads(pp.native, pp.path))
        return true;
    pp.native.clear();
    return false;
}

void TForm7::UpdateErrorMarks() {
    const int n = ListBox2->count();
    // A catalogue that changed is indexed before the marks are looked at.
    if (nameIndexRows_ != ListBox1->count())
        rebuildNameIndex();
    // The wagon directory is opened once for the whole pass; each picture is
    // then one stat of its own name in it.
    wagonDirNative_ = QFile::encodeName(nativePath(kivo().WagonDir()));
    wagonDirFd_ = ::open(wagonDirNative_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    PictureLoadCache &cache = pictureLoadCache();
    cache.beginPass(wagonDirNative_);
    struct CloseDir {
        int &fd;
        ~CloseDir() {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    } closeDir{wagonDirFd_};
    // Each row's mark, and whether its picture lies in the watched wagon
    // directory; the row's mark item is made when it is missing.
    auto check = [&](int i, bool &watched) {
        const bool sound = catalogueLoads(catalogueIndexOfText(ListBox2->item(i)->text()), &watched);
        QListWidgetItem *mark = ErrorItemsListBox->item(i);
        const QString text = sound ? QString() : QStringLiteral("E");
        if (!mark) {
            ErrorItemsListBox->addItem(text);
        } else if (mark->text() != text) {
            mark->setText(text);
            ListBox2->update(ListBox2->model()->index(i, 0));
        }
        return sound;
    };
    // While the catalogue, the wagon directory and every picture looked at
    // are as at the last full check (the cache's watch reports no change
    // there since), the other rows' marks stand: only the rows added since
    // are looked at. Anything else looks at every row again.
    const bool unchanged = marks_.current && cache.watchedPassUnchanged(marks_.generation) &&
                           marks_.wagonDir == wagonDirNative_ && ErrorItemsListBox->count() == n &&
                           marks_.rows + int(marks_.added.size()) == n;
    int count = 0;
    if (unchanged) {
        count = marks_.errors;
        bool watched = true;
        for (int row : marks_.added)
            if (row >= 0 && row < n) {
                bool rowWatched = true;
                if (!check(row, rowWatched))
                    ++count;
                watched = watched && rowWatched;
            }
        marks_.current = watched;
        marks_.lastCheckPartial = true;
    } else {
        bool watched = true;
        for (int i = 0; i < n; ++i) {
            bool rowWatched = true;
            if (!check(i, rowWatched))
                ++count;
            watched = watched && rowWatched;
        }
        marks_.current = watched;
        marks_.generation = cache.passGeneration();
        marks_.wagonDir = wagonDirNative_;
        marks_.lastCheckPartial = false;
    }
    marks_.rows = n;
    marks_.added.clear();
    marks_.errors = count;
    if (count != ErrorCount) {
        ErrorCount = count;
        if (kivo().PreviewBuilt)
            BuildPreviewStrip();
    }
    ErrorLbl2->setText(count > 0 ? fromAnsi(texts_.zerrlbl2 + ": " + QByteArray::number(count)) : QString());
}

void TForm7::forgetMarks() {
    marks_.current = false;
    marks_.added.clear();
}

void TForm7::rebuildNameIndex() {
    // The marks were found through the index before.
    forgetMarks();
    picturePaths_.clear();
    nameIndex_.clear();
    nameIndex_.reserve(ListBox1->count());
    QStringList names;
    names.reserve(ListBox1->count());
    QList<QByteArray> ansi;
    ansi.reserve(ListBox1->count());
    for (int i = ListBox1->count() - 1; i >= 0; --i) {
        names.append(ListBox1->item(i)->text());
        ansi.append(toAnsi(names.last()));
        nameIndex_.insert(ansi.last(), i);
    }
    // A text answers as its name does: two texts of one name (a character
    // that the code page lacks) find the same first position.
    textIndex_.clear();
    textIndex_.reserve(names.size());
    for (qsizetype j = 0; j < names.size(); ++j)
        textIndex_.insert(names[j], nameIndex_.value(ansi[j]));
    nameIndexRows_ = ListBox1->count();
    for (QListWidget *l : {ListBox1, ListBox2})
        static_cast<EditorListDelegate *>(l->itemDelegate())->setWidestOf(names);
}

int TForm7::catalogueIndexOf(const QByteArray &name) {
    if (nameIndexRows_ != ListBox1->count())
        rebuildNameIndex();
    return nameIndex_.value(name, -1);
}

int TForm7::catalogueIndexOfText(const QString &text) {
    if (nameIndexRows_ != ListBox1->count())
        rebuildNameIndex();
    const auto it = textIndex_.constFind(text);
    return it != textIndex_.constEnd() ? *it : nameIndex_.value(toAnsi(text), -1);
}

QByteArray TForm7::markOf(int i) const {
    const QListWidgetItem *mark = ErrorItemsListBox->item(i);
    return mark ? toAnsi(mark->text()) : QByteArray();
}

void TForm7::MarkCompositionChanged() {
    CompositionChanged = true;
    UndoBtn->setEnabled(true);
}

void TForm7::MarkPropertiesChanged() {
    PropertiesChanged = true;
    UndoBtn->setEnabled(true);
}

void TForm7::AddSpdBtnClick() { addSelectedWagon(-1); }

void TForm7::addSelectedWagon(int at) {
    const int a = selectedRow(ListBox1);
    if (!ListBox1->isEnabled() || a < 0)
        return;
    const QByteArray name = toAnsi(ListBox1->item(a)->text());
    // A name that a train file would read back as a key or a comment line
    // would lose the wagon, or change the train's flags or speed.
    if (!wagonNameFitsTrainFile(name)) {
        messages().information(fromAnsi(texts_.msg4));
        return;
    }
    MarkCompositionChanged();
    ListBox2->addItem(fromAnsi(name));
    ErrorItemsListBox->addItem(QString());
    const int last = ListBox2->count() - 1;
    marks_.added.push_back(last);
    // A wagon put between two items goes there before the controls follow,
    // so that they, the marks and the picture area follow once.
    const bool between = at >= 0 && at < last;
    if (!between)
        selectRow(ListBox2, last);
    if (PreviewChkBx->isChecked()) {
        UpdatePreviewPicture(std::uint16_t(last), 2);
        if (between)
            MovePreviewPicture(std::uint16_t(last), std::uint16_t(at));
    } else {
        kivo().PreviewBuilt = false;
    }
    if (between)
        moveItem(last, at);
    UpdateEditControls();
}

void TForm7::RemSpdBtnClick() {
    const int i = selectedRow(ListBox2);
    if (i < 0)
        return;
    MarkCompositionChanged();
    if (PreviewChkBx->isChecked())
        UpdatePreviewPicture(std::uint16_t(i), 1);
    else
        kivo().PreviewBuilt = false;
    forgetRow(i);
    delete ErrorItemsListBox->takeItem(i);
    delete ListBox2->takeItem(i);
    kivo().ShownCompositionIndex = -2;
    const int n = ListBox2->count();
    selectRow(ListBox2, i < n ? i : n - 1);
    UpdateEditControls();
    PopupItemInfo = CompositionItemInfo;
    PopupDescription = CompositionDescription;
    UpdatePictureHint();
}

void TForm7::forgetRow(int i) {
    // A row that was checked takes its mark out of the count; one added since
    // the last check was not counted yet.
    const auto added = std::find(marks_.added.begin(), marks_.added.end(), i);
    if (added != marks_.added.end()) {
        marks_.added.erase(added);
    } else {
        --marks_.rows;
        if (markOf(i) == "E")
            --marks_.errors;
    }
    for (int &row : marks_.added)
        if (row > i)
            --row;
}

void TForm7::moveItem(int from, int to) {
    // The texts move and the items stay, so that the lists keep their rows
    // and their layout: only the rows between the two places change.
    const int step = to > from ? 1 : -1;
    for (QListWidget *list : {ListBox2, ErrorItemsListBox}) {
        QListWidgetItem *first = list->item(from);
        if (!first || !list->item(to))
            continue;
        const QString moved = first->text();
        for (int i = from; i != to; i += step)
            list->item(i)->setText(list->item(i + step)->text());
        list->item(to)->setText(moved);
    }
    for (int &row : marks_.added) {
        if (row == from)
            row = to;
        else if (step > 0 && row > from && row <= to)
            --row;
        else if (step < 0 && row >= to && row < from)
            ++row;
    }
    selectRow(ListBox2, to);
}

void TForm7::UpSpdBtnClick() {
    const int i = selectedRow(ListBox2);
    if (i <= 0)
        return;
    MarkCompositionChanged();
    if (PreviewChkBx->isChecked())
        UpdatePreviewPicture(std::uint16_t(i - 1), 3);
    else
        kivo().PreviewBuilt = false;
    moveItem(i, i - 1);
    UpdateEditControls();
}

void TForm7::DownSpdBtnClick() {
    const int i = selectedRow(ListBox2);
    if (i < 0 || i >= ListBox2->count() - 1)
        return;
    MarkCompositionChanged();
    if (PreviewChkBx->isChecked())
        UpdatePreviewPicture(std::uint16_t(i), 3);
    else
        kivo().PreviewBuilt = false;
    moveItem(i, i + 1);
    UpdateEditControls();
}

void TForm7::ListBox1Click() {
    const int a = selectedRow(ListBox1);
    selectRow(ListBox1DF, a);
    if (ListBox1->count() == 0 || a < 0)
        return;
    showCatalogueSafely();
    const QByteArray name = toAnsi(ListBox1->item(a)->text());
    setMenuName(TrainName, name);
    hintName_ = name;
    AddSpdBtn->setEnabled(true);
    PopupItemInfo = AvailableItemInfo;
    PopupDescription = AvailableDescription;
    setShapes(false);
    UpdatePictureHint();
}

void TForm7::ListBox2Click() {
    if (ListBox2->count() == 0)
        return;
    const int sel = selectedRow(ListBox2);
    if (sel >= 0)
        hintName_ = toAnsi(ListBox2->item(sel)->text());
    setShapes(true);
    UpdateEditControls();
    PopupItemInfo = CompositionItemInfo;
    PopupDescription = CompositionDescription;
    UpdatePictureHint();
}

void TForm7::TrainsCmbBoxSelect() {
    const QByteArray chosen = toAnsi(TrainsCmbBox->currentText());
    if (chosen == CurrentTrainName && !CompositionChanged && !PropertiesChanged)
        return;
    try {
        LeaveTrain();
    } catch (const PlatformError &) {
        // The train that could not be written stays loaded and chosen.
        putTrainBoxBack();
        throw;
    }
    // Leaving an empty train deletes it and moves the list to a neighbour
    // (or to nothing): the editor then loads what the list shows, so that
    // the train, the list's selection and the caption agree.
    const QByteArray shown = toAnsi(TrainsCmbBox->currentText());
    if (TrainsCmbBox->currentIndex() < 0)
        ClearTrain();
    else if (shown != CurrentTrainName)
        LoadTrain(true);
    PopupItemInfo = CompositionItemInfo;
    PopupDescription = CompositionDescription;
    hintName_ = CompositionItemInfo.Name;
    setShapes(true);
    UpdatePictureHint();
}

void TForm7::DirCmbBoxSelect() {
    KivoList &k = kivo();
    try {
        if (toAnsi(TrainsCmbBox->currentText()) != CurrentTrainName || CompositionChanged || PropertiesChanged)
            LeaveTrain();
        // The directory changes only when its trains could be listed.
        const QByteArray before = k.CurrentTrainDir;
        const QByteArray beforeListing = k.FileListBox1.Directory;
        k.CurrentTrainDir = toAnsi(DirCmbBox->currentText());
        try {
            ListTrainFiles(TrainsCmbBox);
        } catch (const PlatformError &) {
            k.CurrentTrainDir = before;
            k.FileListBox1.Directory = beforeListing;
            throw;
        }
    } catch (const PlatformError &) {
        putDirBoxBack();
        putTrainBoxBack();
        throw;
    }
    ClearTrain();
}

void TForm7::DirCmbBoxCloseUp() {
    DirCmbBoxSelect();
    TrainsCmbBox->setFocus();
}

void TForm7::UndoBtnClick() {
    LoadTrain(CompositionChanged);
    if (TForm10 *preview = forms().Form10)
        preview->ZoomRdBtnClick();
}

void TForm7::NewBtnClick() {
    LeaveTrain();
    ClearTrain();
    if (AskTrainName(QByteArray(), true) != QDialog::Accepted || forms().Form8->EnteredTrainName.isEmpty())
        return;
    KivoList &k = kivo();
    selectDirInBox(k.CurrentTrainDir);
    ListTrainFiles(TrainsCmbBox);
    selectTrainInList(forms().Form8->EnteredTrainName);
    LoadTrain(true);
    CompositionChanged = true;
}

void TForm7::putTrainBoxBack() {
    if (CurrentTrainName.isEmpty())
        TrainsCmbBox->setCurrentIndex(-1);
    else
        TrainsCmbBox->setCurrentIndex(
            TrainsCmbBox->findText(fromAnsi(CurrentTrainName), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TForm7::putDirBoxBack() { selectDirInBox(kivo().CurrentTrainDir); }

void TForm7::selectDirInBox(const QByteArray &dir) {
    DirCmbBox->setCurrentIndex(DirCmbBox->findText(fromAnsi(dir), Qt::MatchFixedString));
}

void TForm7::selectTrainInList(const QByteArray &name) {
    // Train names are file names, found as the file system finds them; the
    // list shows each file's own spelling.
    const QString wanted = fromAnsi(name);
    int row = TrainsCmbBox->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        row = TrainsCmbBox->findText(wanted, Qt::MatchFixedString);
    TrainsCmbBox->setCurrentIndex(row);
}

void TForm7::setCaptionForTrain(bool withPosition) {
    QByteArray c = texts_.caption + texts_.caption2 + CurrentTrainName;
    if (withPosition)
        c += "   (" + QByteArray::number(TrainsCmbBox->currentIndex() + 1) + "/" +
             QByteArray::number(TrainsCmbBox->count()) + ")";
    setWindowTitle(fromAnsi(c));
}

void TForm7::UpdatePictureHint() {
    const QByteArray first = PopupDescription.isEmpty() ? hintName_ : PopupDescription;
    QByteArray hint = first;
    if (!PopupDescription.isEmpty() && hint.endsWith("\r\n"))
        hint.chop(2);
    hint += "\r\n" + kivo().errmsg(4) + ": " + PopupItemInfo.Bitmap + ", " + PopupItemInfo.PictureFacts;
    Image1->setToolTip(fromAnsi(hint).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void TForm7::showCompositionSafely() {
    // A composition item that the catalogue lacks has no facts: nothing of
    // the wagon shown before stays.
    CompositionItemInfo = WagonInfo{};
    compositionMemo_->clear();
    try {
        // The selected item is found in the index of the available names,
        // not by a search through copies of both lists.
        const int sel = ListBox2->currentRow();
        const int index = sel >= 0 && sel < ListBox2->count() ? catalogueIndexOfText(ListBox2->item(sel)->text()) : -2;
        ShowCompositionItem(sel, index, PictPnl, ErrorLbl, compositionMemo_, CompositionItemInfo);
    } catch (const PlatformError &) {
        // A picture in a foreign format counts as one that does not load.
        const int sel = selectedRow(ListBox2);
        const int p = sel >= 0 ? catalogueIndexOfText(ListBox2->item(sel)->text()) : -1;
        if (p >= 0 && catalogueLoads(p))
            throw;
        showPictureError(CompositionItemInfo);
    }
    CompositionDescription = MemoToText(compositionMemo_);
}

void TForm7::showCatalogueSafely() {
    try {
        ShowCatalogueItem(ListBox1DF, PictPnl, ErrorLbl, availableMemo_, AvailableItemInfo);
    } catch (const PlatformError &) {
        if (catalogueLoads(kivo().LastShownWagon))
            throw;
        showPictureError(AvailableItemInfo);
    }
    AvailableDescription = MemoToText(availableMemo_);
}

void TForm7::showPictureError(const WagonInfo &shown) {
    Image1->hide();
    PictScrlBar->show();
    ErrorLbl->setText(fromAnsi(PictureErrorText(shown.Bitmap)));
    ErrorLbl->adjustSize();
    ErrorLbl->show();
}

} // namespace kivo
