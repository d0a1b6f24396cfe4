#pragma once
// The column picker: a tree of check boxes with which a user picks the columns of a list out
// of the library's column definitions, grouped by each definition's group path ("A|B"). It
// answers the field names of the ticked columns in tree order.
//
// A node's state index tells its box: 0 none (group nodes), 1 not ticked, 2 ticked. Node
// indices are absolute: every node counted depth first, collapsed or not.

#include "uClassVx.h"

#include <QList>
#include <QPixmap>
#include <QTreeWidget>
#include <functional>

class TColumnsEditVx : public QTreeWidget {
    Q_OBJECT
public:
    using TClickCheck = std::function<void(QObject* Sender, QTreeWidgetItem* Node)>;

    explicit TColumnsEditVx(QWidget* AOwner = nullptr);
    ~TColumnsEditVx() override;

    // Adds the columns that can be shown (the tree is not cleared first); those named in
    // SelectFieldNames (trimmed, any letter case) are ticked.
    void InitFieldDefsVx(const TFieldDefsVxArray& FieldDefsVx, const StringArray& SelectFieldNames);
    bool GetNodeChecked(const QTreeWidgetItem* node) const;
    void SetNodeChecked(QTreeWidgetItem* node, bool Value);
    StringArray GetSelectFieldNames() const;
    // Whether the selected node is the last one that the Down arrow can reach.
    bool SelectedPosledniNode() const;
    // The field name of the node at that absolute index (empty for a group node or outside).
    QString GetFieldName(int index) const;

    // The state images: 1 the empty box, 2 the ticked box.
    const QList<QPixmap>& StateImages() const { return FImageList; }
    static int StateIndex(const QTreeWidgetItem* node);
    // Every node, depth first (the absolute order).
    QList<QTreeWidgetItem*> AllNodes() const;
    int AbsoluteIndex(const QTreeWidgetItem* node) const;
    // The place of a node's state image in viewport coordinates (empty for group nodes).
    QRect StateIconRect(const QTreeWidgetItem* node) const;

    TClickCheck OnClickCheck;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void SetStateIndex(QTreeWidgetItem* node, int index);
    QTreeWidgetItem* FindNodeByText(const QString& text) const;
    QTreeWidgetItem* AddColumnNode(
        QTreeWidgetItem* parent, const QString& caption, const QString& fieldName, bool checked);

    QList<QPixmap> FImageList;
};
