/*
 * Keeps a circular list around a sentinel node, so that appending and clearing need no special
 * case for an empty list.
 */
#include "wordproc/model/cell_list.h"

#include "wordproc/model/table_row.h"

namespace kx {

void CellList::append(TableCell* cell) {
    if (!cell) return;
    Node* node = new Node;
    node->value = cell;
    node->prev = sentinel_.prev;
    node->next = &sentinel_;
    sentinel_.prev->next = node;
    sentinel_.prev = node;
}

void CellList::clear(bool destroyValues) {
    for (Node* node = sentinel_.next; node != &sentinel_;) {
        // Read first, because the node is gone after the delete below.
        Node* following = node->next;
        if (destroyValues) delete node->value;
        delete node;
        node = following;
    }
    sentinel_.prev = sentinel_.next = &sentinel_;
}

}  // namespace kx
