import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { RUNTIME_DOWNLOAD_URL, RUNTIME_NAME } from "./src/lib/settings";

// index.html names the web view component and its download link in several places;
// both come from the page's settings, so they cannot drift apart.
function pageSettings(): Plugin {
  const values: Record<string, string> = { RUNTIME_NAME, RUNTIME_DOWNLOAD_URL };
  return {
    name: "quorvane-page-settings",
    transformIndexHtml(html) {
      return html.replace(/%(RUNTIME_NAME|RUNTIME_DOWNLOAD_URL)%/g, (_, key: string) => values[key]);
    },
  };
}

// The build output in dist/ is compressed into the program at build time, so the
// names carry content hashes and nothing is loaded from anywhere else.
export default defineConfig({
  plugins: [react(), tailwindcss(), pageSettings()],
  clearScreen: false,
  server: { host: "127.0.0.1", port: 5183, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    sourcemap: false,
    chunkSizeWarningLimit: 4096,
  },
  test: {
    environment: "jsdom",
    setupFiles: ["src/test/setup.ts"],
    restoreMocks: true,
  },
});
