#pragma once

#include "core/state/holder.h"
#include "editor_state.h"

#include <QQmlEngine>

namespace quarn {

class RootScope;

// The editor's view state and the accent theme (in memory only: purple at every start).
class EditorController : public Holder<EditorState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool editable READ editable NOTIFY stateChanged)
  Q_PROPERTY(QObject* textEditController READ textEditController NOTIFY stateChanged)
  Q_PROPERTY(QString appThemeName READ appThemeName NOTIFY stateChanged)
 public:
  // No default argument: a default-constructible singleton would be built anew by QML instead of
  // through create(), and QML would read another holder than the scope's.
  explicit EditorController(QObject* parent);
  static EditorController* create(QQmlEngine* engine, QJSEngine*);

  // The view status becomes `status`; a given `input` replaces the referenced text input,
  // otherwise the previous one stays.
  void setEditMode(EditorViewStatus status, QObject* input = nullptr);
  void setTheme(AppTheme theme);

  // QML forms (QML cannot name the lower-case enum values).
  Q_INVOKABLE void setEditable(bool editable, QObject* input = nullptr) {
    setEditMode(editable ? EditorViewStatus::editable : EditorViewStatus::viewOnly, input);
  }
  Q_INVOKABLE void setThemeIndex(int index);

  bool editable() const { return state().viewStatus == EditorViewStatus::editable; }
  QObject* textEditController() const { return state().textEditController.data(); }
  QString appThemeName() const { return toString(state().appTheme); }
};

EditorController& editorControllerProvider(RootScope& scope);

}  // namespace quarn
