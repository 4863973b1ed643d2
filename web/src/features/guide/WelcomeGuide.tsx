// The welcome guide: what the program does, in four cards. Shown on the first start
// and from the menu; a click beside the card closes it like the button does.
import { DialogLayer } from "../../components/DialogLayer";

export interface WelcomeFeature {
  icon: string;
  title: string;
  desc: string;
  colors: {
    bg: string;
    iconBg: string;
    title: string;
    border: string;
  };
}

// Class names are written out in full: the style sheet is generated from the classes
// that appear literally in the sources.
export const WELCOME_FEATURES: WelcomeFeature[] = [
  {
    icon: "📁",
    title: "拖拽即用",
    desc: "支持文件夹和 ZIP/RAR 压缩包",
    colors: {
      bg: "bg-linear-to-br from-blue-50 to-blue-100",
      iconBg: "bg-blue-500",
      title: "text-blue-700",
      border: "border-blue-200",
    },
  },
  {
    icon: "🔍",
    title: "智能提取",
    desc: "自动识别金额、发票号码、购买方、项目分类",
    colors: {
      bg: "bg-linear-to-br from-emerald-50 to-emerald-100",
      iconBg: "bg-emerald-500",
      title: "text-emerald-700",
      border: "border-emerald-200",
    },
  },
  {
    icon: "⚠️",
    title: "重复检测",
    desc: "自动识别重复发票，避免重复报销",
    colors: {
      bg: "bg-linear-to-br from-amber-50 to-amber-100",
      iconBg: "bg-amber-500",
      title: "text-amber-700",
      border: "border-amber-200",
    },
  },
  {
    icon: "🏢",
    title: "购买方校验",
    desc: "设置购买方后，自动检测发票抬头是否匹配",
    colors: {
      bg: "bg-linear-to-br from-violet-50 to-violet-100",
      iconBg: "bg-violet-500",
      title: "text-violet-700",
      border: "border-violet-200",
    },
  },
];

export interface WelcomeGuideProps {
  isOpen: boolean;
  onClose: () => void;
}

export function WelcomeGuide({ isOpen, onClose }: WelcomeGuideProps) {
  if (!isOpen) return null;
  return (
    <DialogLayer level="middle" onOutsideClick={onClose} label="欢迎使用quorvane">
      <div className="w-full max-w-[32rem] overflow-hidden rounded-2xl bg-white shadow-2xl">
        <div className="bg-linear-to-b from-blue-50 to-white px-8 pt-8 pb-5 text-center">
          <h2 className="text-2xl font-bold text-gray-800">欢迎使用quorvane</h2>
          <p className="mt-2 text-base font-medium text-blue-600">一键批量识别，秒级金额统计</p>
          <p className="mt-2 text-sm leading-relaxed text-gray-500">
            企业级 PDF 发票智能分析工具
            <br />
            全程本地解析，数据无需上传，安全高效
          </p>
        </div>

        <div className="grid grid-cols-2 gap-3 px-6">
          {WELCOME_FEATURES.map((feature) => (
            <div
              key={feature.title}
              className={`rounded-xl border p-4 transition-transform duration-200 hover:scale-[1.02] ${feature.colors.bg} ${feature.colors.border}`}
            >
              <div
                className={`flex h-10 w-10 items-center justify-center rounded-lg shadow-sm ${feature.colors.iconBg}`}
                aria-hidden="true"
              >
                <span className="text-xl leading-none brightness-0 invert">{feature.icon}</span>
              </div>
              <h3 className={`mt-3 text-sm font-semibold ${feature.colors.title}`}>{feature.title}</h3>
              <p className="mt-1 text-xs leading-relaxed text-gray-500">{feature.desc}</p>
            </div>
          ))}
        </div>

        <div className="px-6 pt-5 pb-6">
          <button
            type="button"
            onClick={onClose}
            className="w-full rounded-lg bg-blue-600 py-2.5 text-sm font-medium text-white shadow-sm transition-colors hover:bg-blue-700"
          >
            开始使用
          </button>
        </div>
      </div>
    </DialogLayer>
  );
}
