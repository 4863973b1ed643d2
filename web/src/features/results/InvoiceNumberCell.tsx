import { memo } from "react";
import { SensitiveText } from "../../components/SensitiveText";
import { displayInvoiceNumber } from "../../lib/invoiceRows";
import type { InvoiceRecord } from "../../lib/types";

interface InvoiceNumberCellProps {
  invoice: Pick<InvoiceRecord, "invoice_number">;
}

export const InvoiceNumberCell = memo(function InvoiceNumberCell({ invoice }: InvoiceNumberCellProps) {
  return <SensitiveText className="font-mono text-xs text-gray-700">{displayInvoiceNumber(invoice)}</SensitiveText>;
});
