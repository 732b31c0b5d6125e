// A list through the prevLive / nextLive members of records that live behind
// handles: while a record lives it stays reachable from the list's head, so
// leak checkers see the handle table's objects at exit as in use.
#pragma once

template <typename T>
void LinkLive(T*& head, T* item) {
  item->nextLive = head;
  if (head) head->prevLive = item;
  head = item;
}

template <typename T>
void UnlinkLive(T*& head, T* item) {
  if (item->prevLive)
    item->prevLive->nextLive = item->nextLive;
  else if (head == item)
    head = item->nextLive;
  if (item->nextLive) item->nextLive->prevLive = item->prevLive;
  item->prevLive = item->nextLive = nullptr;
}
