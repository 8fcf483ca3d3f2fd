#pragma once
// The list and text operations the windows share: filling the wagon lists
// from the catalogue, listing the saved trains of the current train
// directory, exact lookup in a list, the text of a memo, and showing one
// vehicle (picture, description, error text) in a picture area.
#include "catalogue/WagonInfo.h"

#include <QByteArray>
#include <QList>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace kivo {

class PictureAreaWidget;

// Clears both lists and adds, for each catalogue row in order that is shown
// (all with showAll, else those not marked DontShow), its Name to names and
// its FileName to files.
void FillWagonLists(QListWidget *names, QListWidget *files, bool showAll);

// Points kivo().FileListBox1 at DataDir\CurrentTrainDir with the mask
// "*.trn", refreshes it and fills box with each file's name up to its first
// ".TRN" (any case), in the list's order.
void ListTrainFiles(QComboBox *box);

// The row of the first item whose text equals text, case counted; -1 when none.
int FindExactItem(QListWidget *list, const QByteArray &text);

// The memo's lines that are not empty, each followed by CR LF, tabs turned
// into blanks.
QByteArray MemoToText(QPlainTextEdit *memo);

// Shows the vehicle at catalogue position index in area: its picture fitted
// (or the picture error text, also for a picture file that is unreadable or
// in a foreign format), its description lines in description, and its facts
// in info. index -1 shows the text for a vehicle missing from the
// catalogue; below -1 the area is cleared.
// The picture area's text for a wagon picture of WagonDir that does not
// load: "Picture file NAME" and why (not found, too large, not a Windows
// bitmap, cut short, cannot be read).
QByteArray PictureErrorText(const QByteArray &bitmap);
void ShowWagon(PictureAreaWidget *area, QLabel *errorLabel, QPlainTextEdit *description, int index, WagonInfo &info);

// Shows the vehicle selected in a list of wagon file names whose positions are
// catalogue positions, unless it is the one shown last (kivo().LastShownWagon).
// Nothing happens while no item is selected.
void ShowCatalogueItem(const QList<QByteArray> &list, int selected, PictureAreaWidget *area, QLabel *errorLabel,
                       QPlainTextEdit *description, WagonInfo &info);
void ShowCatalogueItem(QListWidget *list, PictureAreaWidget *area, QLabel *errorLabel, QPlainTextEdit *description,
                       WagonInfo &info);

// Shows the vehicle selected in a composition list, found by its name (case
// counted) in the available list, whose positions are catalogue positions.
// Sets kivo().ShownCompositionIndex to the selected row; no selection clears
// the area.
void ShowCompositionItem(const QList<QByteArray> &composition, int selected, const QList<QByteArray> &available,
                         PictureAreaWidget *area, QLabel *errorLabel, QPlainTextEdit *description, WagonInfo &info);
void ShowCompositionItem(QListWidget *composition, QListWidget *available, PictureAreaWidget *area, QLabel *errorLabel,
                         QPlainTextEdit *description, WagonInfo &info);
// The same when the caller has found the selected row's catalogue position:
// index, -1 when the catalogue lacks the item; selected -1 (no selection)
// clears the area.
void ShowCompositionItem(int selected, int index, PictureAreaWidget *area, QLabel *errorLabel,
                         QPlainTextEdit *description, WagonInfo &info);

// The items of a list widget as Windows-1252 texts.
QList<QByteArray> listItems(QListWidget *list);

} // namespace kivo
