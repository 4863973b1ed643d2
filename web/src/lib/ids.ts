/** A new id for a history record or a buyer: the time in milliseconds, "-", up to nine base-36 characters. */
export function generateId(): string {
  return `${Date.now()}-${Math.random().toString(36).substring(2, 11)}`;
}
