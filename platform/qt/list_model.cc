/*
 * A table model that maps definition columns onto view cells, where a stacked column joins the
 * cell before it as another line. Rows are kept as QStringLists indexed by definition column, and
 * data joins the trimmed texts of a cell's columns with newlines. CellOfColumn and
 * FirstColumnOfCell translate between 1-based definition columns and 0-based cells. SetRows
 * compares the new rows with the current ones to choose between no signal, dataChanged and a full
 * reset.
 */
#include "platform/qt/list_model.h"

#include <algorithm>

#include "platform/qt/picture_metrics.h"
#include "platform/qt/qt_text.h"

namespace zelvo {

ListModel::ListModel(const std::vector<ColumnDefinition>& columns, QObject* parent) : QAbstractTableModel(parent) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColumnDefinition& column = columns[i];
    // A stacked column joins the previous cell, but a stacked first column still starts a cell.
    // The cell's alignment comes from its first column's picture. For example, columns A, B
    // stacked, C give cells {A, B} and {C}, and lines_ becomes 2.
    if (!column.stacked || cells_.empty()) cells_.push_back({{}, PictureAlignment(column.picture), 0});
    Cell& cell = cells_.back();
    cell.columns.push_back(static_cast<int>(i));
    lines_ = std::max(lines_, static_cast<int>(cell.columns.size()));
    // A positive width in the definition overrides the picture; the cell takes the widest of its
    // columns.
    const int characters = column.width > 0 ? column.width : PictureCharacters(column.picture);
    cell.characters = std::max(cell.characters, characters);
    headers_.push_back(ToQString(column.header));
  }
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : CellCount(); }

QVariant ListModel::data(const QModelIndex& index, int role) const {
  // An index outside the stored rows or cells yields an empty QVariant.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= CellCount()) return {};
  const Cell& cell = cells_[static_cast<std::size_t>(index.column())];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(cell.alignment);
  if (role != Qt::DisplayRole) return {};
  const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
  QStringList lines;
  // value() gives an empty string when a row has fewer texts than the cell's column numbers.
  for (int column : cell.columns) lines.push_back(row.value(column).trimmed());
  return lines.join(u'\n');
}

QString ListModel::CellHeader(int cell) const {
  QStringList lines;
  // value() gives an empty line for a column number past headers_.
  for (int column : cells_[static_cast<std::size_t>(cell)].columns) lines.push_back(headers_.value(column));
  return lines.join(u'\n');
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= CellCount()) return {};
  if (role == Qt::DisplayRole) return CellHeader(section);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(cells_[static_cast<std::size_t>(section)].alignment);
  return {};
}

void ListModel::SetRows(const std::vector<ListRow>& rows) {
  std::vector<QStringList> converted;
  converted.reserve(rows.size());
  for (const ListRow& row : rows) {
    QStringList texts;
    for (const std::string& text : row) texts.push_back(ToQString(text));
    converted.push_back(std::move(texts));
  }
  // Identical rows send no signal, so the view keeps its selection and state.
  if (converted == rows_) return;
  if (converted.size() == rows_.size()) {
    rows_ = std::move(converted);
    // With the same number of rows, one dataChanged over every cell is enough.
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, CellCount() - 1));
    return;
  }
  // A change in the row count resets the model, which drops the view's indexes; ListControl::Apply
  // sets the selection after calling SetRows.
  beginResetModel();
  rows_ = std::move(converted);
  endResetModel();
}

int ListModel::CellOfColumn(int column) const {
  for (std::size_t cell = 0; cell < cells_.size(); ++cell) {
    const std::vector<int>& columns = cells_[cell].columns;
    // column is 1-based, so it is compared as column - 1; the result is -1 when no cell holds it.
    if (std::find(columns.begin(), columns.end(), column - 1) != columns.end()) return static_cast<int>(cell);
  }
  return -1;
}

int ListModel::FirstColumnOfCell(int cell) const {
  // An out-of-range cell, such as -1 from a click past the columns, gives 0.
  if (cell < 0 || cell >= CellCount()) return 0;
  return cells_[static_cast<std::size_t>(cell)].columns.front() + 1;
}

QStringList ListModel::Headers() const { return headers_; }

QStringList ListModel::RowTexts(int row) const {
  QStringList shown;
  // at() throws for a row outside the stored rows; unlike data, the texts come per definition
  // column.
  for (const QString& text : rows_.at(static_cast<std::size_t>(row))) shown.push_back(text.trimmed());
  return shown;
}

}  // namespace zelvo
