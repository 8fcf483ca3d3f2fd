/*
 * Fills the catalogue and train lists and turns a selected row into what a picture area shows. The
 * selection functions reduce the row to a catalogue position, record it in the shared kivo() state
 * and hand it to ShowWagon, which reads the details, then loads and fits the picture or puts up an
 * error text. Negative positions carry meaning on that path: -1 is a vehicle that was not found,
 * -2 is no selection. Showing from one kind of list sets the other kind's marker to -2.
 */
#include "catalogue/ListHelpersGui.h"

#include "catalogue/Kivo_List.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/PicturesGui.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonFile.h"
#include "catalogue/WagonImageWidget.h"
#include "catalogue/WagonPicture.h"
#include "platform/Ansi.h"
#include "platform/PlatformError.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextCursor>

#include <algorithm>

namespace kivo {

void FillWagonLists(QListWidget *names, QListWidget *files, bool showAll) {
    const KivoList &k = kivo();
    names->clear();
    files->clear();
    QStringList nameItems, fileItems;
    // The smaller size bounds the loop, so p stays a valid row of WagonTable even when the two
    // lists differ in length.
    const int count = std::min<int>(int(k.WagonListBox.size()), int(k.WagonTable.size()));
    for (int p = 0; p < count; ++p) {
        const WagonInfo &info = k.WagonTable[std::size_t(p)].Info;
        // Both texts are added together, so a row means the same wagon in names and files. Once a
        // wagon is skipped, later rows no longer equal catalogue positions: with row 1 hidden,
        // catalogue row 2 lands in list row 1.
        if (showAll || !info.DontShow) {
            nameItems.append(fromAnsi(info.Name));
            fileItems.append(fromAnsi(info.FileName));
        }
    }
    names->addItems(nameItems);
    files->addItems(fileItems);
}

void ListTrainFiles(QComboBox *box) {
    KivoList &k = kivo();
    k.FileListBox1.Directory = k.start.DataDir + "\\" + k.CurrentTrainDir;
    k.FileListBox1.Mask = "*.trn";
    k.FileListBox1.refresh();
    box->clear();
    QStringList items;
    for (const QByteArray &file : k.FileListBox1.Items) {
        // The search runs on an upper-case copy, but the cut is made in the original, so the name
        // keeps its case: "Express.Trn" is found at 7 and gives "Express".
        const int end = int(file.toUpper().indexOf(".TRN"));
        items.append(fromAnsi(end < 0 ? file : file.left(end)));
    }
    box->addItems(items);
}

int FindExactItem(QListWidget *list, const QByteArray &text) {
    // Converted once, so the loop compares Unicode texts; with duplicates the first row wins.
    const QString wanted = fromAnsi(text);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == wanted)
            return i;
    return -1;
}

QByteArray MemoToText(QPlainTextEdit *memo) { return MemoToText(toAnsi(memo->toPlainText())); }

// Row order is kept, so an index into the result is also a row of the widget.
QList<QByteArray> listItems(QListWidget *list) {
    QList<QByteArray> items;
    items.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        items.append(toAnsi(list->item(i)->text()));
    return items;
}

namespace {
void setDescription(QPlainTextEdit *description, const QList<QByteArray> &lines) {
    QStringList text;
    text.reserve(lines.size());
    for (const QByteArray &line : lines)
        text.append(fromAnsi(line));
    description->setPlainText(text.join(QLatin1Char('\n')));
}

void showError(QLabel *errorLabel, const QByteArray &text) {
    errorLabel->setText(fromAnsi(text));
    // The label is placed by hand, not by a layout, so it has to be fitted to each new text.
    errorLabel->adjustSize();
    errorLabel->show();
}
} // namespace

QByteArray PictureErrorText(const QByteArray &bitmap) {
    const KivoList &k = kivo();
    // The file is examined again here, because a failed load reports no more than false or an
    // exception.
    return k.errmsg(4) + " " + bitmap + " " + k.pictureFaultText(pictureFault(k.WagonDir() + "\\" + bitmap));
}

void ShowWagon(PictureAreaWidget *area, QLabel *errorLabel, QPlainTextEdit *description, int index, WagonInfo &info) {
    const KivoList &k = kivo();
    // Hidden up front for the error and empty cases; when a picture loads, FitPicture decides
    // whether it shows again.
    area->placeholder()->hide();
    bool described = false;
    if (index >= 0) {
        QList<QByteArray> lines;
        // A false result leads to the error branch below, although the lines read so far are
        // already on display.
        described = ReadWagonDetails(lines, index, info);
        setDescription(description, lines);
    }
    if (described) {
        bool loaded = false;
        try {
            loaded = LoadWagonPicture(area->image(), index, info);
        } catch (const PlatformError &) {
            // A picture file the reader cannot take (a foreign format, an
            // unreadable file) is shown like a picture that does not load,
            // never with the previous vehicle's picture left in place.
            area->image()->hide();
        }
        if (loaded) {
            // Fitting works from the loaded picture's size, so it has to follow the load.
            FitPicture(area->image(), area->panel(), area->box(), area->placeholder());
            errorLabel->hide();
        } else {
            showError(errorLabel, PictureErrorText(info.Bitmap));
        }
        // Long descriptions open at their first line. The cursor moves before the scroll bar is
        // set, as setting a cursor can itself scroll the view.
        QTextCursor cursor = description->textCursor();
        cursor.movePosition(QTextCursor::Start);
        description->setTextCursor(cursor);
        description->verticalScrollBar()->setValue(0);
        return;
    }
    // Reached without details: the previous vehicle's picture must not stay beside the new
    // message.
    area->image()->hide();
    if (index == -1) {
        showError(errorLabel, k.errmsg(7));
    } else if (index >= 0) {
        showError(errorLabel, k.errmsg(8) + " " + info.FileName + " " + k.errmsg(5));
    } else {
        errorLabel->clear();
        errorLabel->hide();
    }
}

void ShowCatalogueItem(const QList<QByteArray> &list, int selected, PictureAreaWidget *area, QLabel *errorLabel,
                       QPlainTextEdit *description, WagonInfo &info) {
    KivoList &k = kivo();
    // Compares a list row with a catalogue row, which works because this list's positions are
    // catalogue positions.
    if (selected == k.LastShownWagon)
        return;
    if (selected < 0 || selected >= list.size())
        return;
    // -2 matches neither a row nor Qt's -1 for no selection, so no composition row counts as
    // shown.
    k.ShownCompositionIndex = -2;
    k.LastShownWagon = k.catalogueRowOfFile(list[selected]);
    ShowWagon(area, errorLabel, description, k.LastShownWagon, info);
}

void ShowCatalogueItem(QListWidget *list, PictureAreaWidget *area, QLabel *errorLabel, QPlainTextEdit *description,
                       WagonInfo &info) {
    // As the version on a list of names, converting only the selected one.
    KivoList &k = kivo();
    const int selected = list->currentRow();
    if (selected == k.LastShownWagon)
        return;
    // Tested before the shared state is written, so losing the selection leaves the last vehicle
    // on display and recorded.
    if (selected < 0 || selected >= list->count())
        return;
    k.ShownCompositionIndex = -2;
    k.LastShownWagon = k.catalogueRowOfFile(toAnsi(list->item(selected)->text()));
    ShowWagon(area, errorLabel, description, k.LastShownWagon, info);
}

void ShowCompositionItem(const QList<QByteArray> &composition, int selected, const QList<QByteArray> &available,
                         PictureAreaWidget *area, QLabel *errorLabel, QPlainTextEdit *description, WagonInfo &info) {
    KivoList &k = kivo();
    // Forgets the catalogue row, so that selecting the same wagon in the catalogue list afterwards
    // shows it again.
    k.LastShownWagon = -2;
    k.ShownCompositionIndex = selected;
    int index = -2;
    if (selected >= 0 && selected < composition.size())
        index = FindExactItem(available, composition[selected]);
    ShowWagon(area, errorLabel, description, index, info);
}

void ShowCompositionItem(QListWidget *composition, QListWidget *available, PictureAreaWidget *area, QLabel *errorLabel,
                         QPlainTextEdit *description, WagonInfo &info) {
    // Only the selected item is converted, not both lists.
    const int selected = composition->currentRow();
    // Stays -2 without a selection and becomes -1 once there is a name to look for. The loop stops
    // at the first match: a name in available rows 3 and 6 gives 3.
    int index = -2;
    if (selected >= 0 && selected < composition->count()) {
        const QByteArray wanted = toAnsi(composition->item(selected)->text());
        index = -1;
        for (int i = 0; i < available->count() && index < 0; ++i)
            if (toAnsi(available->item(i)->text()) == wanted)
                index = i;
    }
    ShowCompositionItem(selected, index, area, errorLabel, description, info);
}

void ShowCompositionItem(int selected, int index, PictureAreaWidget *area, QLabel *errorLabel,
                         QPlainTextEdit *description, WagonInfo &info) {
    KivoList &k = kivo();
    k.LastShownWagon = -2;
    k.ShownCompositionIndex = selected;
    // The selection outranks index: selected -1 with index 5 still passes -2 and clears the area.
    ShowWagon(area, errorLabel, description, selected >= 0 ? index : -2, info);
}

} // namespace kivo
