#pragma once

#include <QDate>
#include <QVariantMap>

namespace quarn {

// The days a date picker offers, from `first` to `last`, and the day it opens on.
struct DayRange {
  QDate first;
  QDate initial;
  QDate last;
  bool operator==(const DayRange&) const = default;

  // The range from `first` to `last` opening on `wanted`, moved into it (a day before `first`
  // opens on `first`, one after `last` on `last`).
  static DayRange around(QDate first, QDate wanted, QDate last);
  // Whether `day` may be picked.
  bool contains(QDate day) const;
  // {first, initial, last} as "yyyy-MM-dd" texts, for the views and their tests.
  QVariantMap toVariantMap() const;
};

}  // namespace quarn
