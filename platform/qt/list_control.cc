/*
 * A table view over a ListModel, with its own scrolling turned off and a separate vertical
 * scrollbar beside it. Mouse presses and wheel turns on the viewport are caught by an event
 * filter, and scrollbar actions by a signal, and all are sent as UserInput reports. Apply then
 * installs whatever rows, selection and thumb the program sends back. The nested View sizes its
 * columns from the model's character counts and headers and asks for the height of the
 * definition's rows. Row and column numbers exchanged with the program are 1-based; Qt's are
 * 0-based.
 */
#include "platform/qt/list_control.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWheelEvent>

#include "platform/qt/list_model.h"
#include "platform/qt/picture_metrics.h"
#include "platform/qt/qt_text.h"

namespace zelvo {
namespace {

constexpr int kCellPadding = 8;   // pixels beside a cell's text
constexpr int kLinePadding = 4;   // pixels above and below a row's lines
constexpr int kWheelNotch = 120;  // angle of one notch of the wheel

}  // namespace

// The item view, sized for the definition's rows and its columns' pictures.
class ListControl::View final : public QTableView {
 public:
  // At least one row, so the height asked for is never just frame and header.
  View(const ListModel& model, int rows) : model_(model), rows_(std::max(rows, 1)) {}

  // Lines is the most columns stacked in one cell. For example, 2 lines at a 16-pixel line spacing
  // give 2*16 + 8 = 40 pixels.
  int RowHeight() const { return model_.Lines() * fontMetrics().lineSpacing() + 2 * kLinePadding; }

  void FitColumns() {
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    const int headerMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    for (int cell = 0; cell < model_.CellCount(); ++cell) {
      // The values' width is the cell's character count measured in this view's font, plus padding
      // on both sides.
      int width = CharacterWidths(*this, model_.CellCharacters(cell)) + 2 * kCellPadding;
      // A header longer than the column's values would be cut: the column takes its width.
      for (const QString& line : model_.CellHeader(cell).split(u'\n'))
        width = std::max(width, headerMetrics.horizontalAdvance(line) + headerMargins + kCellPadding);
      setColumnWidth(cell, width);
    }
    // Setting both the minimum and default section size, with the header in Fixed mode, keeps
    // every row at exactly RowHeight.
    verticalHeader()->setMinimumSectionSize(RowHeight());
    verticalHeader()->setDefaultSectionSize(RowHeight());
  }

  QSize sizeHint() const override { return Size(rows_, kWidestCharacters); }
  // The minimum is one row and 40 average characters wide, so the window can shrink well below the
  // preferred size.
  QSize minimumSizeHint() const override { return Size(1, kNarrowestCharacters); }

 protected:
  // The font and the header's height are known for sure only once the view
  // is polished: the widths and the height asked for follow them.
  bool event(QEvent* event) override {
    // The base class handles the event first, so the font and style in effect are the new ones
    // when the columns are refit.
    const bool handled = QTableView::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
      FitColumns();
      updateGeometry();
    }
    return handled;
  }

 private:
  // As wide as its columns, up to kWidestCharacters average characters: a
  // list of many columns scrolls sideways within that width rather than
  // widen its window past the screen (the scrollbar then adds its height).
  QSize Size(int rows, int widestCharacters) const {
    int columns = 2 * frameWidth();
    for (int cell = 0; cell < model_.CellCount(); ++cell) columns += columnWidth(cell);
    // For example, columns totalling 1500 pixels with a 7-pixel average character are capped at
    // 980 pixels plus the frame.
    const int width = std::min(columns, 2 * frameWidth() + widestCharacters * fontMetrics().averageCharWidth());
    const int header = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    int height = 2 * frameWidth() + header + rows * RowHeight();
    // Only when the cap cuts the columns does the height make room for the horizontal scrollbar.
    if (columns > width) height += horizontalScrollBar()->sizeHint().height();
    return {width, height};
  }

  static constexpr int kWidestCharacters = 140;
  static constexpr int kNarrowestCharacters = 40;

  const ListModel& model_;
  int rows_;
};

ListControl::ListControl(const ControlDefinition& definition, ReportInput report)
    : ControlWidget(definition, std::move(report)), box_(new QWidget), bar_(new QScrollBar(Qt::Vertical)) {
  // The model is parented to box_, so it lives as long as the box.
  model_ = new ListModel(definition.columns, box_);
  view_ = new View(*model_, definition.rows);
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view's own vertical scrollbar is off, and autoScroll is off, so the view never moves rows
  // by itself; bar_ takes its place.
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setAutoScroll(false);
  view_->setTabKeyNavigation(false);
  view_->setWordWrap(false);
  view_->setShowGrid(false);
  view_->setAlternatingRowColors(true);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setSectionsClickable(false);
  view_->horizontalHeader()->setHighlightSections(false);
  view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bool headers = false;
  // The header is shown only if at least one column has header text.
  for (const ColumnDefinition& column : definition.columns) headers = headers || !column.header.empty();
  view_->horizontalHeader()->setVisible(headers);
  view_->FitColumns();
  // Mouse and wheel events arrive at the viewport, not at the view itself.
  view_->viewport()->installEventFilter(this);

  // The range 0..100 is the thumb position the program sets and the Drag input reports.
  bar_->setRange(0, 100);
  bar_->setPageStep(10);
  bar_->setFocusPolicy(Qt::NoFocus);
  QSizePolicy keepPlace = bar_->sizePolicy();
  // With a scrollbar in the definition, the hidden bar keeps its width, so the list does not widen
  // and narrow as the thumb comes and goes.
  keepPlace.setRetainSizeWhenHidden(definition.scrollbar);
  bar_->setSizePolicy(keepPlace);
  bar_->hide();
  QObject::connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) { ScrollbarAction(action); });
  QObject::connect(bar_, &QScrollBar::sliderReleased, this, [this] {
    UserInput input;
    input.kind = UserInput::Kind::Drag;
    // The position is read at release, so a drag sends a single report.
    input.value = bar_->sliderPosition();
    Report(input);
  });

  auto* layout = new QHBoxLayout(box_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The view takes all the spare width; the bar keeps its size hint.
  layout->addWidget(view_, 1);
  layout->addWidget(bar_);
  box_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  Claim(box_);
}

QWidget* ListControl::Widget() const { return box_; }
QWidget* ListControl::FocusTarget() const { return view_; }
QTableView* ListControl::Table() const { return view_; }

// A list not shown yet (on a tab not chosen) has no size of its own: it holds
// the rows its definition asks for, as the headless back end's lists do.
int ListControl::VisibleRows() const {
  // A hidden view has no real viewport size to measure.
  if (!view_->isVisible()) return Definition().rows;
  // Integer division counts only whole rows: a 100-pixel viewport with 24-pixel rows gives 4.
  return std::max(view_->viewport()->height(), 0) / view_->RowHeight();
}

void ListControl::Apply(const ControlState& state) {
  ControlWidget::Apply(state);
  model_->SetRows(state.rows);
  QItemSelectionModel& selection = *view_->selectionModel();
  // state.selection is 1-based; 0, or a number past the rows, clears both the selection and the
  // current index.
  if (state.selection >= 1 && state.selection <= model_->rowCount()) {
    const QModelIndex row = model_->index(state.selection - 1, 0);
    // The selection is reset only when the current row or its selection differs, so a repeated
    // Apply does not change the selection again.
    if (selection.currentIndex().row() != row.row() || !selection.isRowSelected(row.row()))
      selection.setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else if (selection.hasSelection() || selection.currentIndex().isValid()) {
    selection.clearCurrentIndex();
    selection.clearSelection();
  }
  // Rows the user's resizing hid for a moment stay below: the top row is the program's.
  view_->verticalScrollBar()->setValue(0);
  const bool thumb = Definition().scrollbar && state.thumbShown;
  // isHidden() equal to thumb means the bar's visibility differs from the state, so setHidden runs
  // only on a change.
  if (bar_->isHidden() == thumb) bar_->setHidden(!thumb);
  // A thumb the user is dragging is left alone. The blocker keeps setValue from emitting the bar's
  // signals for a position the program set.
  if (!bar_->isSliderDown() && bar_->value() != state.thumb) {
    const QSignalBlocker quiet(bar_);
    bar_->setValue(state.thumb);
  }
}

void ListControl::Read(ControlView& view) const {
  ControlWidget::Read(view);
  // Headers are listed per definition column, not per cell, so stacked columns each keep their
  // own.
  for (const QString& header : model_->Headers()) view.headers.push_back(ToUtf8(header));
  for (int row = 0; row < model_->rowCount(); ++row) {
    std::vector<std::string>& texts = view.rows.emplace_back();
    for (const QString& text : model_->RowTexts(row)) texts.push_back(ToUtf8(text));
  }
  const QModelIndex current = view_->selectionModel()->currentIndex();
  // A selection of 0 means there is no current row.
  view.selection = current.isValid() ? current.row() + 1 : 0;
  view.visibleRows = VisibleRows();
}

void ListControl::PlaceOver(QWidget* editor, int row, int column) const {
  // CellOfColumn gives -1 for a column in no cell; that is clamped to the first cell. The top is
  // (row - 1) row heights, with no scroll offset, since the view stays at its top.
  const int cell = std::max(model_->CellOfColumn(column), 0);
  const QRect area(view_->columnViewportPosition(cell), (row - 1) * view_->RowHeight(), view_->columnWidth(cell),
                   view_->RowHeight());
  if (editor->parentWidget() != view_->viewport()) editor->setParent(view_->viewport());
  // Clearing the editor's size limits lets setGeometry fit it to the cell exactly.
  editor->setMinimumSize(0, 0);
  editor->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  editor->setGeometry(area);
  editor->raise();
}

QRect ListControl::RowRect(int row) const {
  // A row must both exist in the data and be among the whole rows that fit.
  if (row < 1 || row > model_->rowCount() || row > VisibleRows()) return {};
  return view_->visualRect(model_->index(row - 1, 0));
}

bool ListControl::eventFilter(QObject*, QEvent* event) { return Mouse(event); }

bool ListControl::Mouse(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      const int row = view_->rowAt(at.y());
      // A press below the last row is swallowed without a report.
      if (row < 0) return true;
      UserInput input;
      input.row = row + 1;
      // Clicking past the last column gives columnAt -1, which FirstColumnOfCell turns into column
      // 0.
      input.column = model_->FirstColumnOfCell(view_->columnAt(at.x()));
      if (mouse->button() == Qt::RightButton) {
        // A right double-click is swallowed; only the press reports RightClickRow.
        if (event->type() != QEvent::MouseButtonPress) return true;
        input.kind = UserInput::Kind::RightClickRow;
      } else if (mouse->button() == Qt::LeftButton) {
        input.kind = event->type() == QEvent::MouseButtonDblClick ? UserInput::Kind::DoubleClickRow
                                                                    : UserInput::Kind::ClickRow;
      } else {
        // Other mouse buttons are swallowed too.
        return true;
      }
      Report(input);
      return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      return true;  // no dragging a selection: the model selects
    case QEvent::Wheel: {
      // Small turns add up: three 40-unit turns make one notch on the third, leaving 0. Division
      // truncates toward zero, so a leftover backward turn is kept too. One forward notch reports
      // minus wheelScrollLines rows.
      wheelAngle_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
      const int notches = wheelAngle_ / kWheelNotch;
      if (notches != 0) {
        wheelAngle_ -= notches * kWheelNotch;
        UserInput input;
        input.kind = UserInput::Kind::Wheel;
        input.value = -notches * QApplication::wheelScrollLines();
        Report(input);
      }
      return true;
    }
    default:
      return false;
  }
}

void ListControl::ReportKey(KeyCode key) {
  UserInput input;
  input.kind = UserInput::Kind::Key;
  input.key = key;
  Report(input);
}

void ListControl::ScrollbarAction(int action) {
  UserInput wheel;
  wheel.kind = UserInput::Kind::Wheel;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
      // An arrow moves one row, reported as a one-row wheel turn.
      wheel.value = action == QAbstractSlider::SliderSingleStepAdd ? 1 : -1;
      Report(wheel);
      break;
    case QAbstractSlider::SliderPageStepAdd: ReportKey(kPageDown); break;
    case QAbstractSlider::SliderPageStepSub: ReportKey(kPageUp); break;
    default:
      return;  // the thumb follows the mouse until it is let go
  }
  // The thumb stays where the program put it until the program moves it.
  bar_->setSliderPosition(State().thumb);
}

}  // namespace zelvo
