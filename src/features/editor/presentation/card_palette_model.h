#pragma once

#include "compose_view_model.h"
#include "shared/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace quarn {

// One row of the palette: a group title or a card cell, keyed "group:<name>" or "card:<code>".
struct PaletteRow {
  QString key;
  bool isTitle = false;
  QString title;  // the group title of a title row
  int code = 0;   // the card code of a cell
  QString group;  // the group a title heads or a cell belongs to
  bool operator==(const PaletteRow&) const = default;
};

class PaletteRowModel final : public KeyedListModel<PaletteRow> {
  Q_OBJECT
 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    IsTitleRole,
    TitleRole,
    CodeRole,
    LabelRole,
    IconRole,
    ChosenRole,
    GroupRole
  };
  using KeyedListModel::KeyedListModel;
  QHash<int, QByteArray> roleNames() const override;
  void setChosen(int code);
  void relabel() { refreshAll(); }

 protected:
  QString keyOf(const PaletteRow& row) const override { return row.key; }
  QVariant roleData(const PaletteRow& row, int role) const override;

 private:
  int _chosen = 0;
};

// The card palette sheet: the offered groups and cells, changed in place as the draft's card, the
// view, the space or its capabilities change, and what a choice does.
class CardPaletteModel : public ComposeViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool noCardChosen READ noCardChosen NOTIFY changed)
 public:
  explicit CardPaletteModel(QObject* parent = nullptr);
  explicit CardPaletteModel(RootScope& scope, QObject* parent = nullptr);

  // The offered rows for a view: `team` none outside a loaded space.
  struct Offer {
    bool spaceView = false;
    bool hasSpaceId = false;
    const Team* team = nullptr;      // loaded capabilities, else none
    bool sessionsAvailable = false;  // the local session folder exists
  };
  static QList<PaletteRow> offered(const Offer& offer);

  QAbstractItemModel* rows() const { return _rows; }
  PaletteRowModel& rowModel() const { return *_rows; }
  bool noCardChosen() const;

  // A cell: the plain record clears the card, any other code sets it (emptying its fields).
  Q_INVOKABLE void choose(int code);
  Q_INVOKABLE void chooseNone();

 protected:
  void refresh() override;

 private:
  PaletteRowModel* _rows;
};

}  // namespace quarn
