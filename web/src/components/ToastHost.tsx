import { Toaster } from "react-hot-toast";
import { TOASTER_PROPS } from "../lib/toast";

/** The one place notices appear. */
export function ToastHost() {
  return <Toaster {...TOASTER_PROPS} />;
}
