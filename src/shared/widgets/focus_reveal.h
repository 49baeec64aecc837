#pragma once

class QQuickItem;

namespace quarn {

// Scrolls every vertical Flickable around `item` (innermost first) just far enough that the
// item shows whole, with a small margin; an item taller than the view shows from its top.
// Horizontal pagers are left alone: a page is chosen by its pager, not by the focus.
void revealInFlickables(QQuickItem* item);

}  // namespace quarn
