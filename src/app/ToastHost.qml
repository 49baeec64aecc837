import QtQuick
import Quarn

// Placeholder for the toast host; toasts arrive with the shared utilities.
Item {
}
