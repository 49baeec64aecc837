#pragma once

#include "compose_view_model.h"
#include "features/editor/domain/file_type.h"

#include <QtQml/qqmlregistration.h>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

// The composing toolbar: which tools show, which are enabled or highlighted, and the media picker.
class EditorToolbarModel : public ComposeViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool mediaEnabled READ mediaEnabled NOTIFY changed)
  Q_PROPERTY(bool cardActive READ cardActive NOTIFY changed)
  Q_PROPERTY(bool goalShown READ goalShown NOTIFY changed)
  Q_PROPERTY(bool goalActive READ goalActive NOTIFY changed)
  Q_PROPERTY(bool matterShown READ matterShown NOTIFY changed)
  Q_PROPERTY(bool matterActive READ matterActive NOTIFY changed)
  Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
 public:
  using ComposeViewModel::ComposeViewModel;

  // What a pick does to the draft: files to attach (none: nothing) and a toast ("" none).
  struct PickPlan {
    std::optional<FileType> type;
    QStringList paths;
    bool replace = false;
    QString toast;
    bool operator==(const PickPlan&) const = default;
  };
  static PickPlan planPick(FileType draftType, int draftCount, const QStringList& picked);
  static const QStringList& imageExtensions();
  static const QStringList& videoExtensions();

  bool mediaEnabled() const;
  bool cardActive() const;
  bool goalShown() const;
  bool goalActive() const;
  bool matterShown() const;
  bool matterActive() const;
  // The process-wide picker flag: one media dialog at a time across all toolbars.
  static bool picking() { return s_picking; }

  // A tap on the media tool: `context` is the view the dialog opens over.
  Q_INVOKABLE void pickMedia(QObject* context) { _pickMedia(context); }
  QCoro::Task<void> _pickMedia(QObject* context);

 Q_SIGNALS:
  void pickingChanged();

 private:
  static bool s_picking;
};

}  // namespace quarn
