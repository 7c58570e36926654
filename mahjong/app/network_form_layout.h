#pragma once

#include <QRect>
#include <QSize>

// Where the controls of 網路對局 lie, in pixels: the window's client area for the two pages and
// the close button, each page's inside for what it holds; and the text sizes.
namespace network_form_layout {

inline constexpr QSize kSize{400, 320};

// The two pages 開桌 and 加入, and 關閉 below them.
inline constexpr QRect kPages{8, 8, 384, 272};
inline constexpr QRect kCloseButton{319, 288, 73, 25};

// 開桌: the button, and the line that says why the table could not be opened.
inline constexpr QRect kOpenButton{12, 12, 73, 25};
inline constexpr QRect kOpenError{12, 44, 356, 48};
// Once the table is open: the join code, the addresses with the port, the four seats.
inline constexpr QRect kCodeCaption{12, 14, 64, 20};
inline constexpr QRect kCode{80, 6, 200, 36};
inline constexpr QRect kAddressesCaption{12, 52, 64, 20};
inline constexpr QRect kAddresses{80, 50, 288, 58};
inline constexpr QRect kSeatsCaption{12, 118, 64, 20};
inline constexpr QRect kSeats{80, 116, 288, 90};

// 加入: the tables on the local network, the line shown when they cannot be looked for, the
// address and the join code, and the button.
inline constexpr QRect kTablesCaption{12, 8, 356, 18};
inline constexpr QRect kTables{12, 28, 356, 92};
inline constexpr QRect kFinderUnavailable{12, 122, 356, 20};
inline constexpr QRect kAddressCaption{12, 150, 80, 22};
inline constexpr QRect kAddressEdit{96, 150, 272, 22};
inline constexpr QRect kCodeEditCaption{12, 180, 80, 22};
inline constexpr QRect kCodeEdit{96, 180, 120, 22};
inline constexpr QRect kJoinButton{295, 208, 73, 25};

// The join code is read aloud and copied by hand: large.
inline constexpr qreal kCodePointSize = 20;
inline constexpr qreal kCodeEditPointSize = 12;

} // namespace network_form_layout
