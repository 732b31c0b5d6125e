// The processors a test's thread may run on, and a switch to the first of
// them alone (as on a machine of one processor) and back to all of them.
// Threads started in between inherit the one.
#pragma once

#include <sched.h>

struct AllowedProcessors {
  cpu_set_t all;
  bool found = false;

  AllowedProcessors() {
    CPU_ZERO(&all);
    found = sched_getaffinity(0, sizeof all, &all) == 0;
  }
  int Count() const { return CPU_COUNT(&all); }
  bool OnlyTheFirst() const {
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
  }
  bool All() const { return sched_setaffinity(0, sizeof all, &all) == 0; }
};
