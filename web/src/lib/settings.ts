// Settings of ours that the page carries. Each is used wherever the page needs it,
// never copied, so changing one here changes every place it shows.

/** The system web view component the page runs in, named on the fallback page. */
export const RUNTIME_NAME = "WebKitGTK";

/** Where a newer web view component can be had; the fallback page's field and button. */
export const RUNTIME_DOWNLOAD_URL = "https://webkitgtk.org/";

/** The support chat's web page, shown as a QR code in the contact dialog. */
export const SUPPORT_CHAT_URL = "https://support.talmek.cn/chat/?isFloat=false&robotName=quorvane-helper";
