#pragma once
// The data grid of every list and table: a QTableView over a TableModel of the data set that
// a DataSource names. Columns (TColumnEh) follow the visible fields or a list the form builds;
// titles "A|B" are two-level captions with UseMultiTitle; footer sums; read-only and
// row-selecting lists with an incremental search and a find dialog that match without
// accents; in-place editors (line edit, pick-list combo box) in the colour of the cell;
// Ctrl+K opens a cell's list and Enter in an open list accepts it and moves on (NextColumn);
// an always-shown editor that Esc switches off until Enter (DocasneVypnout_AlwaysShowEditor);
// the selection field "_Vyber" (JeVyber); the column layout restore from an ini file; the
// colour scheme's row and line colours (IGridColorsVx); balloon hints through the pack's
// balloon class (uDBGridVxBalloon.h).
//
// Rows are 0-based data rows (the title row is not counted). Errors raised inside the grid's
// event handling (the data set's, the form's events') are caught in the grid's own handlers and
// never cross Qt's frames: EAbort is dropped silently, other errors are shown by the
// application's display once the event is over (ReportAfterEvent), naming the grid.

#include "StylesVx.h"
#include "uFormVx.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class IniFile;
class TableModel;
class TCustomDBGridVx;
class QComboBox;
class QMenu;
class QPainter;
class TColumnEh;

enum TEditButtonStyleEh { ebsDropDownEh, ebsEllipsisEh, ebsGlyphEh, ebsUpDownEh, ebsPlusEh, ebsMinusEh };

// An extra button of a column's editor.
struct TEditButtonEh {
    TEditButtonStyleEh Style = ebsDropDownEh;
    std::function<void(TColumnEh& Column, bool& Handled)> OnButtonClick;
    QMenu* DropdownMenu = nullptr; // not owned
};

enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };
enum TColumnButtonStyleEh { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown };
enum TFooterValueTypeEh { fvtNon, fvtSum, fvtCount, fvtStaticText };
enum TLocateTextMatchTypeEh { ltmAnyPartEh, ltmWholeEh, ltmFromBegingEh };
enum TLocateTextDirectionEh { ltdAllEh, ltdDownEh, ltdUpEh };
enum TLocateTextOptionEh : int { ltoCaseInsensitiveEh = 1, ltoAllFieldsEh = 2 };
using TLocateTextOptionsEh = int;

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
};
using TDBGridOptions = unsigned;

enum TDBGridEhOption : unsigned {
    dghFixed3D = 1u << 0,
    dghHighlightFocus = 1u << 1,
    dghClearSelection = 1u << 2,
    dghDialogFind = 1u << 3,
    dghColumnResize = 1u << 4,
    dghColumnMove = 1u << 5,
    dghExtendVertLines = 1u << 6,
    dghIncSearch = 1u << 7,
    dghPreferIncSearch = 1u << 8,
    dghRowHighlight = 1u << 9,
    dghEnterAsTab = 1u << 10,
    dghAutoSortMarking = 1u << 11,
};
using TDBGridEhOptions = unsigned;

// What the indicator column shows beside a row: the current row's arrow, and its edit or
// insert state.
enum TIndicatorMarkVx { imNoneVx, imCurrentVx, imEditVx, imInsertVx };

enum TDataGridOperationEh : unsigned {
    alopInsertEh = 1,
    alopUpdateEh = 2,
    alopDeleteEh = 4,
    alopAppendEh = 8,
};
using TDataGridOperationsEh = unsigned;

// Where a control sits in its parent; kept with the grid and copied by Assign.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// What RestoreColumnsLayoutIniVx applies.
enum TColumnEhRestoreParam : int {
    crpColIndexEh = 1,
    crpColWidthsEh = 2,
    crpSortMarkerEh = 4,
    crpColVisibleEh = 8,
    crpDropDownRowsEh = 16,
    crpDropDownWidthEh = 32,
    crpRowPanelColPlacementEh = 64,
};
using TColumnEhRestoreParams = int;

// One column of the grid, bound to a field by name.
class TColumnEh {
public:
    TColumnEh(TCustomDBGridVx* grid, QString fieldName);

    TCustomDBGridVx* Grid() const { return m_grid; }
    const QString& FieldName() const { return m_fieldName; }
    Field* field() const; // nullptr without a data set or such field
    int Index() const; // position among the grid's columns

    // Title: the field's display label unless set; "A|B" is a two-level caption.
    QString TitleCaption() const;
    void SetTitleCaption(const QString& caption) { m_title = caption; }
    int Width() const { return m_width; }
    void SetWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly() const; // the column's own flag, or a read-only / calculated field
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QStringList PickList;
    // A Boolean field without a pick list shows as a check box in its cells.
    bool Checkboxes() const;
    // The column drops a list down: a pick list, or the lookup list of a lookup field.
    bool HasList() const;
    // The entries of that list: the pick list, or the lookup data set's result texts.
    QStringList ListItems() const;
    // Values stored for the PickList entries (a key list); a column with one is no number column.
    QStringList KeyList;
    int DropDownRows = 7;
    int DropDownWidth = 0;
    TSortMarkerEh SortMarker = smNoneEh;
    int SortIndex = 0;
    TColumnButtonStyleEh ButtonStyle = cbsAuto;
    TFooterValueTypeEh FooterValueType = fvtNon;
    QString FooterText; // fvtStaticText
    bool ZobrazitKalkulator() const { return m_zobrazitKalkulator; }
    void SetZobrazitKalkulator(bool v) { m_zobrazitKalkulator = v; }
    // The column's button action (ellipsis columns).
    std::function<void(TColumnEh& column, bool& handled)> OnEditButtonClick;
    // The button pressed down (TopButton: the upper half of an up-down button); asked when an
    // ellipsis column has no OnEditButtonClick.
    std::function<void(TColumnEh& column, bool TopButton, bool& AutoRepeat, bool& Handled)> OnEditButtonDown;
    std::vector<TEditButtonEh> EditButtons;
    // After a value was written into the column's field from outside the editor (the pop-up
    // calculator): the text, the value, whether the text counts, and whether it was handled.
    std::function<void(
        TCustomDBGridVx& Grid, const QString& Text, Value& AValue, bool& UseText, bool& Handled)>
        OnUpdateData;

private:
    friend class TCustomDBGridVx;
    TCustomDBGridVx* m_grid;
    QString m_fieldName;
    QString m_title;
    int m_width = 64;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_zobrazitKalkulator = false;
    int m_section = -1; // the model column showing the field; -1 when not shown
};

// The text comparison of the incremental search and the find dialog: upper-cased in the
// user's locale with ltoCaseInsensitiveEh; the field text loses its accents when the searched
// text has none, so "Zluty" finds "Žlutý" while "Žlu" finds only texts with the accent.
bool LocateTextMatchesVx(const QString& fieldText, const QString& searchText, TLocateTextOptionsEh options,
    TLocateTextMatchTypeEh matching);
// Whether any character of S is an accented letter of the library's alphabet.
bool TextHasDiacritics(const QString& S);

class TCustomDBGridVx : public QTableView, public IFormControlVx, public IGridColorsVx {
    Q_OBJECT
public:
    using TOnCanEditModify = std::function<void(TCustomDBGridVx& Sender, TColumnEh& Column, bool& Enabled)>;
    using TOnCanEditShow = TOnCanEditModify;
    using TOnGetCellParams
        = std::function<void(TCustomDBGridVx& Sender, TColumnEh& Column, QFont& AFont, QColor& Background)>;
    using TNotifyEvent = std::function<void(TCustomDBGridVx& Sender)>;

    explicit TCustomDBGridVx(QWidget* AOwner = nullptr);
    ~TCustomDBGridVx() override;

    // From another grid: Align, AllowedOperations, Color, DataSource, DrawMemoText, Flat,
    // FooterColor, RowHeight, UseMultiTitle; any other source raises EConvertError.
    void Assign(const QObject* Source);

    // ---- data ----
    DataSource* GetDataSource() const; // nullptr also after the data source was destroyed
    void SetDataSource(DataSource* source);
    DataSet* dataSet() const;
    TableModel* Model() const { return m_model; }

    // ---- columns ----
    int ColumnCount() const { return int(m_columns.size()); }
    TColumnEh* Column(int index) const; // nullptr outside
    // Replaces the automatic columns (one per visible field) by a list of the form's own.
    TColumnEh* AddColumn(const QString& fieldName);
    void ClearColumns(); // back to automatic columns
    TColumnEh* GetFieldColumn(const QString& FieldName) const; // locale case-insensitive
    int FindColumn(const QString& FieldName) const; // A-Z case-insensitive; -1
    TColumnEh* FindColumn(const Field* F) const;
    int SelectedIndex() const; // the current column; -1 when none
    TColumnEh* ColumnOfSection(int section) const; // the column shown in a model column
    void SetSelectedIndex(int index);
    QList<TColumnEh*> VisibleColumns() const;
    // Pushes order, widths and visibility of the columns to the view.
    void LayoutChanged();

    // ---- properties ----
    bool ColMoving() const { return FColMoving; }
    void SetColMoving(bool v);
    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    TDBGridEhOptions OptionsEh() const { return m_optionsEh; }
    void SetOptionsEh(TDBGridEhOptions options);
    TDataGridOperationsEh AllowedOperations() const { return m_allowedOperations; }
    void SetAllowedOperations(TDataGridOperationsEh ops) { m_allowedOperations = ops; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v);
    bool AutoFitColWidths() const { return m_autoFit; }
    void SetAutoFitColWidths(bool v);
    int MinAutoFitWidth() const { return m_minAutoFitWidth; }
    void SetMinAutoFitWidth(int v) { m_minAutoFitWidth = v; }
    bool UseMultiTitle() const { return m_useMultiTitle; }
    void SetUseMultiTitle(bool v);
    int FooterRowCount() const { return m_footerRowCount; }
    void SetFooterRowCount(int v);
    int FrozenCols() const { return m_frozenCols; }
    void SetFrozenCols(int v) { m_frozenCols = v; }
    bool Flat() const { return m_flat; }
    void SetFlat(bool v) { m_flat = v; }
    bool DrawMemoText() const { return m_drawMemoText; }
    void SetDrawMemoText(bool v) { m_drawMemoText = v; }
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int v) { m_defaultRowHeight = v; }
    int RowHeight() const { return m_rowHeight; }
    void SetRowHeight(int v);
    TColor Color() const { return m_colors.Color; }
    // Sets the grid's own colour; the grid no longer follows its parent's.
    void SetColor(TColor c);
    // The grid takes its parent's background colour, and follows it.
    bool ParentColor() const { return m_colors.ParentColor; }
    void SetParentColor(bool v);
    TColor FooterColor() const { return m_colors.FooterColor; }
    void SetFooterColor(TColor c);
    bool PrubezneVyhledavani() const { return FPrubezneVyhledavani; }
    void SetPrubezneVyhledavani(bool v) { FPrubezneVyhledavani = v; }
    bool DocasneVypnout_AlwaysShowEditor() const { return FDocasneVypnout_AlwaysShowEditor; }
    void SetDocasneVypnout_AlwaysShowEditor(bool v) { FDocasneVypnout_AlwaysShowEditor = v; }
    int OldRowMouseDown() const { return FOldRowMouseDown; }
    bool InMouseDown() const { return FInMouseDown; }
    int TopRow() const;
    void SetTopRow(int row);
    int Row() const; // current data row; -1 when none
    // The mark of the indicator column beside a data row.
    TIndicatorMarkVx IndicatorMark(int row) const;
    int VisibleRowCount() const;
    int UpdateLock() const { return m_updateLock; }
    // The layout counter: above 0 while columns are being changed together.
    int LayoutLock() const { return m_layoutLock; }
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign v) { m_align = v; }

    // ---- operations ----
    int RestoreColumnsLayoutIniVx(const QString& IniFileName, const QString& Section,
        TColumnEhRestoreParams RestoreParams, int AActualFontHeight);
    int RestoreColumnsLayoutIniVx(
        IniFile& Ini, const QString& Section, TColumnEhRestoreParams RestoreParams, int AActualFontHeight);
    void BeginUpdateVx();
    void EndUpdateVx();
    // Column changes made together; the last EndLayout lays the grid out once.
    void BeginLayout();
    void EndLayout();
    int RowHeightVx();
    int GetTitleHeightVx() const { return m_defaultRowHeight; }
    void CenterRecord() { }
    void SafeMoveTopVx(int ATop);
    void CheckOutsideVisibleArea();
    int ReCalcColumnWidth(int AOldWidth, int AOldFontSize, const QString& AOldFontName) const;
    void ReCalcColumnsWidth(const QString& AOldFontName, int AOldFontSize);
    void OptimizeColsWidthVx();
    // The footer value of a column (sum or count over all records, the pending edit included).
    double FooterValue(int columnIndex) const;
    QString FooterDisplayText(int columnIndex) const;

    // ---- grid additions ----
    bool JeVyber();
    void NextColumn();
    void KeyNextColumn(int& Key, Qt::KeyboardModifiers Shift);
    void SetAlwaysShowEditor();
    int FindEditableColumn(int Start);
    // The pack's text search: the current column's (or with ltoAllFieldsEh every column's)
    // display texts; ltdAllEh from the first row, ltdDownEh / ltdUpEh from the row after /
    // before the current one. Moves the cursor to the found row.
    bool LocateText(const QString& Text, TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
        TLocateTextMatchTypeEh Matching);
    // The incremental search text ("" when none runs).
    const QString& IncSearchText() const { return m_incSearch; }
    void StopIncSearch() { m_incSearch.clear(); }
    // The find dialog (Ctrl+F with dghDialogFind); FindNext repeats the last search (F3).
    void ShowFindDialog();
    bool FindNext();

    // ---- in-place editor ----
    bool CellModifyAllowed();
    bool EditorShowAllowed();
    void ShowCellEditor();
    void HideCellEditor();
    bool InplaceEditorVisible() const;
    QWidget* InplaceEditor() const;
    // Drops the current cell's list down (pick-list columns); false when it has none.
    bool DropDown();
    bool ColumnDragAllowed() const { return FColMoving; }
    // The calculator drop-down of ZobrazitKalkulator columns: the library's pop-up calculator
    // at the cell, starting from CalculatorValue (the editor's text; a text that is no number
    // raises); OnShowCalculator, when assigned, is shown instead.
    double CalculatorValue() const;
    std::function<void(TCustomDBGridVx& Sender, TColumnEh& Column, double Value)> OnShowCalculator;

    // ---- events ----
    TOnCanEditModify OnCanEditModify;
    TOnCanEditShow OnCanEditShow;
    TOnGetCellParams OnGetCellParams;
    TNotifyEvent OnDblClick;
    // A key pressed in the grid (not in its cell editor), before the grid's own handling; a
    // handler that sets Key to 0 takes it.
    std::function<void(TCustomDBGridVx& Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    // Tab and Shift+Tab step through the cells (dgTabs); a row-selecting grid leaves them to the
    // form, which moves on to the next control.
    bool StepsWithTab() const;
    // Rows may be typed into, inserted, appended and deleted: dgEditing, not ReadOnly, and a data
    // set that can be modified.
    bool MayEditRows() const;

    // ---- IGridColorsVx ----
    // RowHighlight mirrors dghRowHighlight; the line colours (clNone: the style's) are those of
    // the data cells (BrightColor), the footer cells (HorzAreaContraBorderColor), the title and
    // indicator sections (FixedHorzColor) and the right edge of the fixed area: the frozen
    // columns, or the indicator without them (VertAreaFrozenBorderColor).
    TGridColorsVx& GridColors() override { return m_colors; }
    void GridColorsChanged() override;
    // The background of a data row: the even-row colour for rows 0, 2, ..., else the odd-row one.
    QColor RowColor(int row) const;

    // ---- IFormControlVx ----
    bool FormKeepsKey(int key, Qt::KeyboardModifiers mods) const override;
    bool FormHandleEscape() override;
    bool FormBlocksEscClose() const override;
    void FormCommitEdit() override;

    // Used by the grid's editor and delegate.
    void EditorKey(QWidget* editor, int key, Qt::KeyboardModifiers mods, bool& handled);
    // The first change typed into the in-place editor puts the record into edit state, so that
    // the navigator's Post and Cancel follow at once.
    void EditorTyped();
    // A value typed into a cell that its field refuses (no number, no date, out of range): true
    // when it is such a typing mistake, which the grid shows as a warning while the editor keeps
    // the text and the focus; false for any other error.
    bool TakeInputError(std::exception_ptr error);
    // The grid is showing a typing mistake: the editor must not commit or close meanwhile.
    bool ShowingInputError() const { return m_showingInputError; }
    void ApplyCellParams(int section, QFont& font, QColor& background);
    bool RowHighlightOff(int row);
    // The check-box state of a Boolean cell (null: grayed).
    Qt::CheckState CellCheckState(int row, const TColumnEh& column) const;
    // Cells or rows beyond the current one are selected (multi-selection grids).
    bool HasMultiSelection() const;
    QString SectionTitle(int section) const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // The view picks a neighbour of a current row being removed before the model's signal
    // reaches any connection: the data set must not follow that pick.
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class Link;
    class Delegate;
    class Title;
    class Footer;
    class Indicator;
    friend class Link;
    friend class TColumnEh;

    void dataSetReplaced();
    void rebuildColumns();
    void followDataSet(int row);
    void moveToRow(int row);
    bool incSearchKey(QKeyEvent* e);
    bool escapeKey();
    void escapeInEditor(QWidget* editor);
    bool pickListKey(QComboBox* combo, int key, Qt::KeyboardModifiers mods, bool& handled);
    // Tab on the last editable column moves on to the next line (NextColumn).
    bool lastColumnTab(int key, Qt::KeyboardModifiers mods);
    // Ctrl+Delete: the current line is deleted through the data set (its own question).
    void deleteCurrentLine();
    // Down on the last line: a new line, or from a typed new line the next one.
    bool downFromLastLine();
    // The focus went from the grid or its cell editor to another control of the window (a key,
    // a click, a page turned): with dgCancelOnExit a new line nothing was typed into goes, as Esc
    // would take it, before the form's own leaving handlers see it.
    void focusLeft(Qt::FocusReason reason);
    void updateAlwaysShownEditor();
    void dataAppend();
    void applyEditability();
    void fitColumns();
    // A fitted grid fits its columns again after the user resized (keeping that section's new
    // width where it leaves room) or moved one; -1: no section keeps its width.
    void refitColumns(int keptSection);
    void syncColumnsFromHeader();
    int findTextRow(const QString& text, TLocateTextOptionsEh options, TLocateTextMatchTypeEh matching,
        int start, int step) const;
    QString rowText(int row, const Field* f) const;
    bool editorValueIsEmpty(const TColumnEh& column, int key) const;
    void handleEmptyCellKey(TColumnEh& column, int key, bool& move, bool& handled);
    void updateFooterGeometry();
    // A parent-coloured grid takes its parent's colour again (after a move or a palette change).
    void followParentColor();
    // The title's and indicator's section lines, and the indicator's share of the fixed area's
    // edge, in the scheme's colours (nothing for a colour not set).
    void paintFixedLines(QPainter& painter, const QRect& section, bool indicator) const;
    QColor FooterLineColor() const;
    void showInputError(QWidget* editor);
    void gridKeyPress(QKeyEvent* e);
    // An error while painting: reported once until a paint succeeds again (every repaint,
    // the one after the message box too, would meet it again).
    void paintFailed(std::exception_ptr error);
    void followCurrentCell(const QModelIndex& current, const QModelIndex& previous);
    bool gridEdit(const QModelIndex& index, EditTrigger trigger, QEvent* event);

    bool FColMoving = true;
    bool FInMouseDown = false;
    int FOldRowMouseDown = 0;
    Field* FFieldVyber = nullptr;
    bool FCachePoleVyberProbehl = false;
    bool FPrubezneVyhledavani = false;
    bool FDocasneVypnout_AlwaysShowEditor = false;

    DataSet* m_boundSet = nullptr;
    std::unique_ptr<Link> m_link;
    TableModel* m_model = nullptr;
    Delegate* m_delegate = nullptr;
    Title* m_title = nullptr;
    Footer* m_footer = nullptr;
    Indicator* m_indicator = nullptr;
    std::vector<std::unique_ptr<TColumnEh>> m_columns;
    bool m_ownColumns = false;
    TDBGridOptions m_options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines
        | dgTabs | dgConfirmDelete | dgCancelOnExit;
    TDBGridEhOptions m_optionsEh = dghFixed3D | dghHighlightFocus | dghClearSelection | dghDialogFind
        | dghColumnResize | dghColumnMove | dghExtendVertLines;
    TDataGridOperationsEh m_allowedOperations = alopInsertEh | alopUpdateEh | alopDeleteEh | alopAppendEh;
    TGridColorsVx m_colors;
    bool m_readOnly = false;
    bool m_autoFit = false;
    int m_minAutoFitWidth = 0;
    bool m_useMultiTitle = false;
    int m_footerRowCount = 0;
    int m_frozenCols = 0;
    bool m_flat = false;
    bool m_drawMemoText = false;
    int m_defaultRowHeight = 24;
    int m_rowHeight = 0;
    int m_updateLock = 0;
    int m_layoutLock = 0;
    TAlign m_align = alNone;
    bool m_applyingLayout = false;
    bool m_following = false;
    bool m_rowsChanging = false; // the model is inserting or removing rows
    bool m_scrollOnShow = false; // the current row moved while hidden: scroll to it when shown
    QPointer<QWidget> m_editor;
    bool m_editStartedInEditor = false; // the editor's first key put the record into edit state
    QString m_inputError; // a typing mistake waiting to be shown
    bool m_showingInputError = false;
    bool m_paintFailed = false; // a paint error was reported: not again until a paint succeeds
    bool m_paintFailing = false; // the paint under way met an error
    QString m_incSearch;
    QString m_lastFindText;
    TLocateTextOptionsEh m_lastFindOptions = ltoCaseInsensitiveEh;
    TLocateTextMatchTypeEh m_lastFindMatching = ltmAnyPartEh;
    bool m_lastFindAllColumns = false;
};

// The published grid of the forms (nothing of its own beyond publishing).
class TDBGridVx : public TCustomDBGridVx {
    Q_OBJECT
public:
    explicit TDBGridVx(QWidget* AOwner = nullptr) : TCustomDBGridVx(AOwner) { }
};
