pragma Singleton
import QtQuick

// The look of every screen: the accent scheme (following the editor's accent theme), the
// fixed backgrounds and radii, and the text-style table. Colour changes animate for 200 ms.
import Quarn.Bridge

QtObject {
    id: theme

    readonly property string fontFamily: AppThemeData.textFamily
    readonly property string emojiFamily: "Noto Color Emoji"

    property color primary: AppThemeData.primary
    Behavior on primary { ColorAnimation { duration: 200; easing.type: Easing.Linear } }
    property color primaryContainer: AppThemeData.primaryContainer
    Behavior on primaryContainer { ColorAnimation { duration: 200; easing.type: Easing.Linear } }
    readonly property color onPrimary: AppThemeData.onPrimary
    readonly property color onPrimaryContainer: AppThemeData.onPrimaryContainer
    readonly property color secondary: AppThemeData.secondary
    readonly property color secondaryContainer: AppThemeData.secondaryContainer
    readonly property color surface: AppThemeData.surface
    readonly property color surfaceVariant: AppThemeData.surfaceVariant
    readonly property color onSurface: AppThemeData.onSurface
    readonly property color onSurfaceVariant: AppThemeData.onSurfaceVariant
    readonly property color outline: AppThemeData.outline
    readonly property color outlineVariant: AppThemeData.outlineVariant
    readonly property color error: AppThemeData.error

    readonly property color pageBackground: "#F5F4F1"
    readonly property color fieldFill: "#F8F7F3"
    readonly property int fieldRadius: 12
    readonly property color hintColor: "#59000000"
    readonly property int buttonRadius: 16

    readonly property color textPrimary: "#E6000000"
    readonly property color textSecondary: "#8C000000"
    readonly property color textTertiary: "#59000000"

    // Text styles: size, weight (QML Font.Weight uses the same 100..900 scale), colour.
    readonly property var headlineLarge: ({ size: 20, weight: 600, color: "#E6000000" })
    readonly property var headlineMedium: ({ size: 18, weight: 600, color: "#E6000000" })
    readonly property var headlineSmall: ({ size: 17, weight: 600, color: "#E6000000" })
    readonly property var bodyLarge: ({ size: 16, weight: 400, color: "#E6000000" })
    readonly property var bodyMedium: ({ size: 14, weight: 400, color: "#E6000000" })
    readonly property var bodySmall: ({ size: 12, weight: 400, color: "#8C000000" })
    readonly property var labelLarge: ({ size: 14, weight: 600, color: "#E6000000" })
    readonly property var labelMedium: ({ size: 12, weight: 500, color: "#8C000000" })
    readonly property var labelSmall: ({ size: 10, weight: 500, color: "#59000000" })
}
