/*
 * Fills a tree with check boxes from column definitions and reads the ticked ones back as field
 * names. A column node carries its field name and its state index in two data roles, and its icon
 * is derived from the state, so SetStateIndex changes both together. InitFieldDefsVx adds the
 * nodes, a click on a box flips the state, and GetSelectFieldNames walks the tree to collect the
 * result. Index and caption lookups build the flat node list anew on each call, so nothing needs
 * updating when the tree changes.
 */
#include "uColumnsEditVx.h"

#include "StrUtilsVx.h"
#include "ToolCtrlsVx.h"
#include "dbUtilsVx.h"
#include "gui/GuardedCall.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

constexpr int FieldNameRole = Qt::UserRole;
constexpr int StateRole = Qt::UserRole + 1;
// A node's caption is at most this long after its group's name is cut off.
constexpr int MaxCaptionAfterGroup = 255;

QPixmap CheckBoxImage(TCheckBoxState state)
{
    const QSize size = DefaultCheckBoxSize();
    QPixmap image(size);
    // A new pixmap has undefined pixels, so it is cleared before the box is drawn on it.
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    DrawCheckBoxBitmap(canvas, 0, 0, state);
    return image;
}

} // namespace

TColumnsEditVx::TColumnsEditVx(QWidget* AOwner) : QTreeWidget(AOwner)
{
    // The state images in the order of the platform's check-box cells: image 0 stands in for
    // the mask cell, then empty, ticked, empty pressed, ticked pressed.
    const QPixmap empty = CheckBoxImage(cbUnchecked);
    const QPixmap ticked = CheckBoxImage(cbChecked);
    FImageList = {empty, empty, ticked, CheckBoxImage(cbGrayed), ticked};
    setIconSize(empty.size());
    setHeaderHidden(true);
    setColumnCount(1);
    // Captions may be renamed (F2); a click must stay free for the boxes.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
}

TColumnsEditVx::~TColumnsEditVx() = default;

int TColumnsEditVx::StateIndex(const QTreeWidgetItem* node)
{
    // A group node never gets the role, and the missing value converts to 0, the same answer as
    // for null.
    return node ? node->data(0, StateRole).toInt() : 0;
}

void TColumnsEditVx::SetStateIndex(QTreeWidgetItem* node, int index)
{
    node->setData(0, StateRole, index);
    // Index 0 shows no icon although FImageList has an image there. An index past the list is
    // stored as given but also shows none.
    node->setIcon(0, index > 0 && index < FImageList.size() ? QIcon(FImageList[index]) : QIcon());
}

bool TColumnsEditVx::GetNodeChecked(const QTreeWidgetItem* node) const
{
    // Only state 2 counts as ticked; state 4 does not, though it has the same image.
    return StateIndex(node) == 2;
}

void TColumnsEditVx::SetNodeChecked(QTreeWidgetItem* node, bool Value)
{
    if (node)
        SetStateIndex(node, Value ? 2 : 1);
}

QList<QTreeWidgetItem*> TColumnsEditVx::AllNodes() const
{
    QList<QTreeWidgetItem*> nodes;
    // A std::function is used because the lambda must call itself. A parent is appended before its
    // children: A with children B and C, followed by D, gives indices 0 to 3 in that order.
    const std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        nodes.append(node);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return nodes;
}

int TColumnsEditVx::AbsoluteIndex(const QTreeWidgetItem* node) const
{
    // The cast only matches the list's element type. A null or foreign node gives -1.
    return int(AllNodes().indexOf(const_cast<QTreeWidgetItem*>(node)));
}

QTreeWidgetItem* TColumnsEditVx::FindNodeByText(const QString& text) const
{
    // The first exact, case-sensitive match in absolute order wins, at whatever depth it lies.
    for (QTreeWidgetItem* node : AllNodes()) {
        if (node->text(0) == text)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* TColumnsEditVx::AddColumnNode(
    QTreeWidgetItem* parent, const QString& caption, const QString& fieldName, bool checked)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, CaptionLevelsToText(caption, QStringLiteral(" - "), true));
    node->setData(0, FieldNameRole, fieldName);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    SetNodeChecked(node, checked);
    return node;
}

void TColumnsEditVx::InitFieldDefsVx(
    const TFieldDefsVxArray& FieldDefsVx, const StringArray& SelectFieldNames)
{
    setUpdatesEnabled(false);
    for (const TFieldDefVx& def : FieldDefsVx) {
        const QString caption = GetDisplayLabelSezn(def);
        const bool inactive = def.Vlastnosti.contains(fdvZobrazitNeaktivne);
        // The test comes before the group path is walked, so a group whose columns are all skipped
        // gets no node.
        if (!(def.Visible || inactive) || caption.isEmpty() || def.Vlastnosti.contains(fdvRtfFormat))
            continue;
        const bool checked
            = !SelectFieldNames.isEmpty() && IndexOfText(SelectFieldNames, def.FieldName, false) >= 0;
        if (def.Group.isEmpty()) {
            QTreeWidgetItem* node = AddColumnNode(nullptr, caption, def.FieldName, checked);
            // A column that is shown only as inactive cannot be picked.
            if (inactive && !def.Visible)
                node->setDisabled(true);
            continue;
        }
        QTreeWidgetItem* groupNode = nullptr;
        // For "A|B" the part A is looked up in the whole tree or added at the top, then B is
        // looked up or added under A. The last part found becomes the column's parent.
        for (const QString& part : def.Group.split(QLatin1Char('|'))) {
            QTreeWidgetItem* found = FindNodeByText(part);
            if (!found) {
                found = groupNode ? new QTreeWidgetItem(groupNode) : new QTreeWidgetItem(this);
                found->setText(0, part);
                found->setData(0, FieldNameRole, QString());
                found->setFlags(found->flags() | Qt::ItemIsEditable);
            }
            groupNode = found;
        }
        const QString groupText = groupNode->text(0);
        QString nodeCaption = caption;
        QString flat = caption;
        flat.replace(QLatin1Char('|'), QLatin1Char(' '));
        // With group "Price", the caption "Price|Net" is compared as "Price Net" and leaves
        // "|Net". The added space keeps "Pricelist" whole.
        if (flat.startsWith(groupText + QLatin1Char(' ')) && caption.length() > groupText.length())
            nodeCaption = caption.mid(groupText.length(), MaxCaptionAfterGroup);
        AddColumnNode(groupNode, nodeCaption, def.FieldName, checked);
    }
    setUpdatesEnabled(true);
}

StringArray TColumnsEditVx::GetSelectFieldNames() const
{
    StringArray names;
    for (const QTreeWidgetItem* node : AllNodes()) {
        if (GetNodeChecked(node))
            names.append(node->data(0, FieldNameRole).toString());
    }
    return names;
}

bool TColumnsEditVx::SelectedPosledniNode() const
{
    const QList<QTreeWidgetItem*> nodes = AllNodes();
    const int n = int(nodes.size());
    const int i = int(nodes.indexOf(currentItem()));
    // Without a selected node the Down arrow selects the first one, unless there is none.
    if (i < 0)
        return n == 0;
    if (i > n - 2)
        return true;
    // A leaf or an expanded node before the last index means that a row follows. With three nodes
    // where node 1 is a collapsed parent of node 2, standing on node 1 gives true.
    for (int k = i; k <= n - 2; ++k) {
        if (nodes[k]->childCount() == 0 || nodes[k]->isExpanded())
            return false;
    }
    return true;
}

QString TColumnsEditVx::GetFieldName(int index) const
{
    const QList<QTreeWidgetItem*> nodes = AllNodes();
    return index >= 0 && index < nodes.size() ? nodes[index]->data(0, FieldNameRole).toString() : QString();
}

QRect TColumnsEditVx::StateIconRect(const QTreeWidgetItem* node) const
{
    if (StateIndex(node) <= 0)
        return {};
    // The option is filled as for painting, with the icon and its size, so the style's answer
    // matches the place where the box is drawn.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(node);
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.icon = node->icon(0);
    option.text = node->text(0);
    option.decorationSize = iconSize();
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

void TColumnsEditVx::mousePressEvent(QMouseEvent* e)
{
    // The base class goes first, so the pressed node is normally already the current one when the
    // handler runs.
    QTreeWidget::mousePressEvent(e);
    const QPoint pos = e->position().toPoint();
    QTreeWidgetItem* node = itemAt(pos);
    if (!node || node->isDisabled() || !StateIconRect(node).contains(pos))
        return;
    Guarded(
        [&] {
            // The handler runs before the flip and still reads the old state. An exception from it
            // skips the flip, and it must not delete the node, which is used right after.
            if (OnClickCheck)
                OnClickCheck(this, node);
            SetNodeChecked(node, !GetNodeChecked(node));
        },
        this);
}
