import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import App from "./app/App";
import { ToastHost } from "./components/ToastHost";
import { installPageGuards } from "./lib/pageGuards";

installPageGuards();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ToastHost />
    <App />
  </StrictMode>,
);
