// Waits until the page has drawn a frame and run what it put off until shortly after
// (the history is written to storage once the change is on screen).
import { act } from "@testing-library/react";

export async function afterPaint(): Promise<void> {
  await act(async () => {
    await new Promise<void>((done) => requestAnimationFrame(() => setTimeout(done, 200)));
  });
}
