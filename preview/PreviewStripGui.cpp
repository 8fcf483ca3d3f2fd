#include "preview/PreviewStripGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/PicturesGui.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonImageWidget.h"
#include "platform/Ansi.h"
#include "platform/PlatformError.h"
#include "preview/CompositionEditorGui.h"
#include "preview/Kivo_Unit10.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>

#include <optional>

namespace kivo {

namespace {

struct Context {
    TForm10 *form = nullptr;
    CompositionEditor *editor = nullptr;
    explicit operator bool() const { return form && editor; }
};

Context context() { return {forms().Form10, compositionEditor()}; }

// A control leaves the strip without being destroyed inside an event handler
// that may still be running for it: it is hidden, loses its name and its
// place among the strip's controls at once (so that names stay unique) and
// is destroyed once control is back in the event loop.
void retire(QWidget *w) {
    if (!w)
        return;
    w->hide();
    w->setObjectName(QString());
    w->setParent(nullptr);
    w->deleteLater();
}

void retirePictures(PreviewStripState &s) {
    for (auto it = s.pictures.rbegin(); it != s.pictures.rend(); ++it)
        retire(it->image);
    s.pictures.clear();
}

QByteArray itemText(QListWidget *list, int row) {
    const QListWidgetItem *item = list->item(row);
    return item ? toAnsi(item->text()) : QByteArray();
}

void setHint(WagonImageWidget *image, const QByteArray &item, const WagonInfo &info) {
    const QByteArray &label = kivo().errmsg(4);
    // The two lines of the hint, with every CR LF in it made one line
    // break. When no part holds a CR, the only CR LF is the one between the
    // lines, and the text is put together with a line break there at once.
    const bool plain = !item.contains('\r') && !label.contains('\r') && !info.Bitmap.contains('\r') &&
                       !info.PictureFacts.contains('\r');
    QByteArray hint;
    hint.reserve(item.size() + label.size() + info.Bitmap.size() + info.PictureFacts.size() + 6);
    hint.append(item).append(plain ? "\n" : "\r\n").append(label).append(": ");
    hint.append(info.Bitmap).append(", ").append(info.PictureFacts);
    QString text = fromAnsi(hint);
    if (!plain)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    image->setToolTip(text);
}

// The object name of the picture at a position counted from 1, as
// stripPictureName gives it, put together without a byte array between.
QString pictureName(int position) { return QStringLiteral("WagonPict") + QString::number(position); }

// A new picture of the strip at left x, loaded; its natural size is 0 x 0
// when it did not load.
StripPicture newPicture(TForm10 *form, QFrame *panel, int position, int x, int catalogueRow, const QByteArray &item) {
    auto *image = new WagonImageWidget(panel);
    image->setObjectName(pictureName(position));
    image->setAutoSize(true);
    image->setLazyConversion(true);
    form->attachPicture(image);
    StripPicture p{image, {}};
    WagonInfo info;
    if (loadCompositionPicture(image, catalogueRow, info)) {
        setHint(image, item, info);
        p.natural = {image->pictureWidth(), image->pictureHeight()};
    } else {
        image->setAutoSize(false);
        image->resize(0, 0);
    }
    image->move(x, kStripBaseline - image->height());
    return p;
}

void renumberFrom(PreviewStripState &s, std::size_t from) {
    for (std::size_t i = from; i < s.pictures.size(); ++i)
        s.pictures[i].image->setObjectName(pictureName(int(i) + 1));
}

void setStripWidth(PreviewStripState &s, int width) {
    s.StripWidth = width;
    if (s.panel)
        s.panel->resize(width, s.panel->height());
}

void finishEdit(TForm10 *form) {
    PlacePreviewStrip();
    KeepPreviewHeight();
    form->PictScrlBx->show();
}

void RemovePreviewPicture(Context c, std::size_t p) {
    PreviewStripState &s = c.form->strip;
    if (p >= s.pictures.size())
        return;
    const StripPicture gone = s.pictures[p];
    const int w = gone.image->width();
    s.StripNaturalWidth -= gone.natural.width;
    s.pictures.erase(s.pictures.begin() + std::ptrdiff_t(p));
    retire(gone.image);
    renumberFrom(s, p);
    if (kivo().settings.PreviewZoom == 4) {
        ZoomPreviewPicture(4);
    } else {
        for (std::size_t i = p; i < s.pictures.size(); ++i) {
            WagonImageWidget *image = s.pictures[i].image;
            image->move(image->x() - w, image->y());
        }
        setStripWidth(s, s.StripWidth - w);
    }
    finishEdit(c.form);
}

void AppendPreviewPicture(Context c, std::size_t p) {
    PreviewStripState &s = c.form->strip;
    if (!s.panel)
        return;
    const std::uint16_t level = kivo().settings.PreviewZoom;
    // The new picture goes after the last one the strip holds, under the
    // name of its own place there, so that no two pictures ever share a
    // name or a place, even on a strip that no longer follows the list.
    const int x = s.pictures.empty() ? 0 : s.pictures.back().image->x() + s.pictures.back().image->width();
    // One look-up in the available list, without taking all its texts.
    const QByteArray item = itemText(c.editor->compositionList(), int(p));
    StripPicture pic = newPicture(c.form, s.panel, int(s.pictures.size()) + 1, x,
                                  FindExactItem(c.editor->availableList(), item), item);
    s.pictures.push_back(pic);
    if (pic.image->shown()) {
        s.StripNaturalWidth += pic.natural.width;
        if (level != 4)
            SetPictureScale(pic.image, std::int16_t(level));
        pic.image->move(x, kStripBaseline - pic.image->height());
        setStripWidth(s, s.StripWidth + pic.image->width());
    }
    if (level == 4) {
        ZoomPreviewPicture(4);
        s.panel->show();
    }
    // The rail stays above every picture, also above one appended after it.
    if (s.rail)
        s.rail->raise();
    finishEdit(c.form);
}

void SwapPreviewPictures(Context c, std::size_t p) {
    PreviewStripState &s = c.form->strip;
    ScrollBoxWidget *box = c.form->PictScrlBx;
    const int scroll = box->scrollPosition();
    box->setScrollPosition(0);
    if (p + 1 < s.pictures.size()) {
        WagonImageWidget *a = s.pictures[p].image;
        WagonImageWidget *b = s.pictures[p + 1].image;
        const int left = a->x();
        const QString nameA = a->objectName(), nameB = b->objectName();
        a->setObjectName(QStringLiteral("WagonPicttemp"));
        b->move(left, b->y());
        b->setObjectName(nameA);
        a->setObjectName(nameB);
        a->move(left + b->width(), a->y());
        std::swap(s.pictures[p], s.pictures[p + 1]);
    }
    box->setScrollPosition(scroll);
}

void MovePictureTo(Context c, std::size_t from, std::size_t to) {
    PreviewStripState &s = c.form->strip;
    if (from >= s.pictures.size() || to >= s.pictures.size() || from == to)
        return;
    ScrollBoxWidget *box = c.form->PictScrlBx;
    const int scroll = box->scrollPosition();
    box->setScrollPosition(0);
    const std::size_t lo = std::min(from, to), hi = std::max(from, to);
    // The pictures from lo to hi close up from where the first of them stood.
    int x = s.pictures[lo].image->x();
    const StripPicture moved = s.pictures[from];
    s.pictures.erase(s.pictures.begin() + std::ptrdiff_t(from));
    s.pictures.insert(s.pictures.begin() + std::ptrdiff_t(to), moved);
    for (std::size_t i = lo; i <= hi; ++i) {
        WagonImageWidget *image = s.pictures[i].image;
        image->move(x, image->y());
        image->setObjectName(pictureName(int(i) + 1));
        x += image->width();
    }
    box->setScrollPosition(scroll);
}

} // namespace

void MovePreviewPicture(std::uint16_t from, std::uint16_t to) {
    if (const Context c = context())
        MovePictureTo(c, from, to);
}

int previewPictureIndex(const QWidget *widget) {
    TForm10 *form = forms().Form10;
    if (!form || !widget)
        return -1;
    const std::vector<StripPicture> &pictures = form->strip.pictures;
    for (const QWidget *w = widget; w; w = w->parentWidget())
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i].image == w)
                return int(i);
    return -1;
}

int previewInsertionIndex(QPoint globalPos, int *canvasX) {
    TForm10 *form = forms().Form10;
    if (!form || !form->isVisible() || !form->PictScrlBx->isVisible())
        return -1;
    QWidget *view = form->PictScrlBx;
    if (!view->rect().contains(view->mapFromGlobal(globalPos)))
        return -1;
    const PreviewStripState &s = form->strip;
    QWidget *canvas = form->PictScrlBx->canvas();
    const QPoint inCanvas = canvas->mapFromGlobal(globalPos);
    const int panelX = s.panel ? s.panel->x() : 0;
    // Before the first picture whose middle lies right of the mouse.
    for (std::size_t i = 0; i < s.pictures.size(); ++i) {
        const WagonImageWidget *image = s.pictures[i].image;
        const int left = panelX + image->x();
        if (inCanvas.x() < left + image->width() / 2) {
            if (canvasX)
                *canvasX = left;
            return int(i);
        }
    }
    if (canvasX)
        *canvasX =
            s.pictures.empty() ? panelX : panelX + s.pictures.back().image->x() + s.pictures.back().image->width();
    return int(s.pictures.size());
}

ExactItemIndex::ExactItemIndex(const QList<QByteArray> &items) {
    index_.reserve(items.size());
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        index_.insert(items[i], int(i)); // the first of equal texts is inserted last
}

namespace {
// The index kept for one list, dropped at any change of its items.
struct KeptIndex {
    QPointer<QListWidget> list;
    std::optional<ExactItemIndex> index;
    std::vector<QMetaObject::Connection> watches;
};
KeptIndex gKept;

void dropKeptIndex() { gKept.index.reset(); }
} // namespace

ExactItemIndex keptItemIndex(QListWidget *list) {
    if (gKept.list.isNull() || gKept.list.data() != list) {
        for (const QMetaObject::Connection &c : gKept.watches)
            QObject::disconnect(c);
        gKept.watches.clear();
        gKept.index.reset();
        gKept.list = list;
        // The watches go with the list (their context); another list at the
        // same address later is a new list, as the guard pointer tells.
        const QAbstractItemModel *model = list->model();
        gKept.watches = {
            QObject::connect(model, &QAbstractItemModel::rowsInserted, list, dropKeptIndex),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, dropKeptIndex),
            QObject::connect(model, &QAbstractItemModel::rowsMoved, list, dropKeptIndex),
            QObject::connect(model, &QAbstractItemModel::dataChanged, list, dropKeptIndex),
            QObject::connect(model, &QAbstractItemModel::layoutChanged, list, dropKeptIndex),
            QObject::connect(model, &QAbstractItemModel::modelReset, list, dropKeptIndex),
        };
    }
    if (!gKept.index)
        gKept.index.emplace(listItems(list));
    return *gKept.index;
}

QByteArray stripPictureName(const char *prefix, int position) {
    return QByteArray(prefix) + QByteArray::number(position);
}

bool loadCompositionPicture(WagonImageWidget *image, int catalogueRow, WagonInfo &info) {
    bool loaded = false;
    try {
        loaded = LoadWagonPicture(image, catalogueRow, info);
    } catch (const PlatformError &) {
        loaded = false;
    }
    if (!loaded) {
        image->clearPicture();
        image->hide();
        return false;
    }
    return true;
}

void PreviewChkBxClick() {
    const Context c = context();
    if (!c)
        return;
    KivoList &k = kivo();
    const bool on = c.editor->previewCheckBox()->isChecked();
    k.settings.CompositionPreviewOn = on;
    if (on && !k.PreviewBuilt && c.editor->savedTrainSelected())
        BuildPreviewStrip();
    c.form->setVisible(on);
    if (QWidget *editor = c.editor->editorWindow())
        editor->activateWindow();
}

void BuildPreviewStrip() {
    const Context c = context();
    if (!c)
        return;
    TForm10 *form = c.form;
    PreviewStripState &s = form->strip;
    QFrame *old = s.panel;
    if (old)
        old->setObjectName(QStringLiteral("PictPanel2_alt"));
    QFrame *panel = form->newStripPanel();
    QListWidget *composition = c.editor->compositionList();
    std::vector<StripPicture> pictures;
    std::int64_t x = 0;
    try {
        const ExactItemIndex available = keptItemIndex(c.editor->availableList());
        const int count = composition->count();
        pictures.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const QByteArray item = itemText(composition, i);
            StripPicture p = newPicture(form, panel, i + 1, int(x), available.find(item), item);
            x += p.natural.width;
            pictures.push_back(p);
        }
    } catch (...) {
        // Nothing half-built stays behind: the old strip is kept as it was.
        delete panel;
        if (old)
            old->setObjectName(QStringLiteral("PictPanel2"));
        throw;
    }
    s.pictures = std::move(pictures);
    s.panel = panel;
    s.StripNaturalWidth = x;
    ZoomPreviewPicture(kivo().settings.PreviewZoom);
    s.rail = form->newRail(panel);
    PlacePreviewStrip();
    if (old)
        old->hide();
    panel->show();
    KeepPreviewHeight();
    form->repaint();
    // The old panel's pictures and rail go with it.
    retire(old);
    kivo().PreviewBuilt = true;
}

void ZoomPreviewPicture(std::uint16_t level) {
    const Context c = context();
    if (!c)
        return;
    TForm10 *form = c.form;
    PreviewStripState &s = form->strip;
    const int view = form->PictPanel->width() - 2;
    std::vector<StripPictureSize> sizes;
    sizes.reserve(s.pictures.size());
    for (const StripPicture &p : s.pictures)
        sizes.push_back(p.natural);
    const StripLayoutResult layout = layoutStrip(sizes, level, view);
    for (std::size_t i = 0; i < s.pictures.size(); ++i) {
        WagonImageWidget *image = s.pictures[i].image;
        const StripPlace &place = layout.places[i];
        if (place.stretched) {
            image->setAutoSize(false);
            image->setStretch(true);
            image->setGeometry(place.left, place.top, place.width, place.height);
        } else {
            if (image->shown())
                image->setAutoSize(true);
            image->setStretch(false);
            image->setGeometry(place.left, place.top, place.width, place.height);
        }
    }
    setStripWidth(s, layout.width);
    // The percentage is the layout's own, so that the label and the strip
    // it describes cannot differ.
    if (layout.stretchPercent >= 0 && c.editor->compositionList()->count() > 0)
        form->StretchLbl->setText(QStringLiteral("(%1%)").arg(layout.stretchPercent));
    else
        form->StretchLbl->clear();
}

void UpdatePreviewPicture(std::uint16_t p, int kind) {
    const Context c = context();
    if (!c)
        return;
    switch (kind) {
    case 1:
        RemovePreviewPicture(c, p);
        break;
    case 2:
        AppendPreviewPicture(c, p);
        break;
    case 3:
        SwapPreviewPictures(c, p);
        break;
    default:
        break;
    }
}

void ClearPreviewStrip() {
    TForm10 *form = forms().Form10;
    if (!form)
        return;
    // Always emptied, whatever PreviewBuilt says: a strip that no longer
    // follows the composition must not stay on the screen.
    PreviewStripState &s = form->strip;
    retire(s.rail);
    s.rail = nullptr;
    retirePictures(s);
    if (s.panel) {
        s.panel->hide();
        s.panel->resize(0, s.panel->height());
    }
    kivo().PreviewBuilt = false;
    s.StripWidth = 0;
    s.StripNaturalWidth = 0;
    form->StretchLbl->clear();
}

void PlacePreviewStrip() {
    TForm10 *form = forms().Form10;
    if (!form || !form->strip.panel)
        return;
    QFrame *panel = form->strip.panel;
    ScrollBoxWidget *box = form->PictScrlBx;
    const int view = box->clientWidth();
    if (view < panel->width()) {
        panel->move(0, 0);
        form->setPlaceholderShown(false);
    } else {
        panel->move((view - panel->width()) / 2, 0);
        form->setPlaceholderShown(true);
    }
    box->realign();
}

void KeepPreviewHeight() {
    TForm10 *form = forms().Form10;
    if (!form)
        return;
    const int client = form->PictScrlBx->clientHeight();
    if (client != kStripBaseline)
        form->PictPanel->resize(form->PictPanel->width(), form->PictPanel->height() - client + kStripBaseline);
}

} // namespace kivo
