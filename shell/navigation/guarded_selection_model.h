#pragma once
// Selection model of a single-selection view that asks before the current item changes, as a
// Windows tree control asks its owner before its selection changes: a refused change keeps the old
// item current and selected, whether it came from the mouse, the keyboard or the code.
#include <QItemSelectionModel>
#include <functional>

namespace svk {

class GuardedSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    // allowChange(newCurrent) is asked before a different valid item becomes current; false
    // refuses. Without a callback every change happens.
    using AllowChange = std::function<bool(const QModelIndex& newCurrent)>;

    explicit GuardedSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    void setAllowChange(AllowChange allowChange) { allowChange_ = std::move(allowChange); }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    AllowChange allowChange_;
};

}  // namespace svk
