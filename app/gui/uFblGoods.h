#pragma once
// The goods block of a bill of lading as the FBL form and the main window show it: one text in a
// fixed-pitch font, laid out in columns with blanks as it is printed, under the column captions
// placed on the same character grid; captions and text scroll sideways together.

#include <QList>
#include <QStringList>

class QFont;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The column captions, left to right.
const QStringList& FblGoodsCaptions();
// The goods text's fixed-pitch font.
QFont FblGoodsFont(int pointSize);

struct FblGoodsBox {
    QScrollArea* area = nullptr; // scrolls sideways; the memo keeps its own vertical scrolling
    QVBoxLayout* column = nullptr; // the captions' row above the memo
    QList<QLabel*> captions;
};

// Makes the box on parent and moves memo into it under the captions. The captions stay over
// their columns whatever font the memo gets later; the memo is at least as wide as the columns.
FblGoodsBox BuildFblGoodsBox(QWidget* parent, QPlainTextEdit* memo);
