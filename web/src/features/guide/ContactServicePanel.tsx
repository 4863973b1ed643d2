// The support contact: a QR code of the support chat to scan with the phone.
import { QRCodeSVG } from "qrcode.react";
import { SUPPORT_CHAT_URL } from "../../lib/settings";

export function ContactServicePanel() {
  return (
    <div className="flex flex-col items-center py-2">
      <div className="rounded-xl border border-gray-200 bg-white p-4 shadow-sm">
        <QRCodeSVG
          value={SUPPORT_CHAT_URL}
          size={180}
          level="H"
          fgColor="#000000"
          bgColor="#FFFFFF"
          marginSize={0}
          role="img"
          aria-label="客服二维码"
        />
      </div>
      <p className="mt-4 text-sm text-gray-600">使用微信扫一扫</p>
      <p className="mt-1 text-xs text-gray-400">工作日 9:00-18:00 在线服务</p>
    </div>
  );
}
