#include "shell/navigation/guarded_selection_model.h"

namespace svk {

GuardedSelectionModel::GuardedSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent) {}

void GuardedSelectionModel::setCurrentIndex(const QModelIndex& index,
                                            QItemSelectionModel::SelectionFlags command) {
    if (index.isValid() && index != currentIndex() && allowChange_ && !allowChange_(index)) return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

void GuardedSelectionModel::select(const QItemSelection& selection,
                                   QItemSelectionModel::SelectionFlags command) {
    // Views select the clicked item after making it current (and Qt makes it current before it
    // selects it); selecting any other row would bypass the question, so it is ignored.
    if (command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle)) {
        const QModelIndex current = currentIndex();
        for (const QModelIndex& index : selection.indexes())
            if (!current.isValid() || index.row() != current.row() || index.parent() != current.parent())
                return;
    }
    QItemSelectionModel::select(selection, command);
}

}  // namespace svk
