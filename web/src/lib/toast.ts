// Every notice of the page goes through one toast host (top right, 3 s each).
import toast, { type ToasterProps } from "react-hot-toast";
import { formatCurrency } from "./format";

const DURATION = 3000;

export const TOASTER_PROPS: ToasterProps = {
  position: "top-right",
  toastOptions: {
    duration: DURATION,
    style: { background: "#363636", color: "#fff" },
    success: { duration: DURATION, iconTheme: { primary: "#10B981", secondary: "#fff" } },
    error: { duration: DURATION, iconTheme: { primary: "#EF4444", secondary: "#fff" } },
  },
};

export interface ToastHelpers {
  success(text: string): void;
  error(text: string): void;
  analysisComplete(count: number, total: number): void;
  duplicateWarning(groups: number): void;
  buyerMismatchWarning(count: number): void;
}

const helpers: ToastHelpers = {
  success(text) {
    toast.success(text);
  },
  error(text) {
    toast.error(text);
  },
  analysisComplete(count, total) {
    toast.success(`分析完成！共 ${count} 个发票，总金额 ${formatCurrency(total)}`);
  },
  duplicateWarning(groups) {
    toast.error(`发现 ${groups} 组重复发票，请检查`);
  },
  buyerMismatchWarning(count) {
    toast.error(`发现 ${count} 个发票购买方不匹配，请检查`, {
      icon: "⚠️",
      style: { background: "#FFF7ED", color: "#C2410C" },
    });
  },
};

/** The page's notice helpers: one set, the same for the whole life of the page. */
export function useToast(): ToastHelpers {
  return helpers;
}
