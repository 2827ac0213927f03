// The owner's second factor: secrets, key URIs and codes are the core's; the QR picture is drawn
// by the browser.
import QRCode from 'qrcode';
import { runStaffCommand } from './commands';

export function generateTotpSecret(): string {
  return runStaffCommand('totp.generateTotpSecret');
}

export function buildOtpauthUri(account: string, secret: string, issuer = 'Tillwick'): string {
  return runStaffCommand('totp.buildOtpauthUri', { account, secret, issuer });
}

// Accepts the code of the current 30-second step and of the one before or after it.
export async function verifyTotp(secret: string, code: string): Promise<boolean> {
  return runStaffCommand('totp.verifyTotp', { secret, code });
}

// A PNG of 256 × 256 pixels with a margin of two modules. The encoder floors modules × (width /
// modules), which falls to 255 for most texts; half a pixel more keeps the picture at 256.
export function qrCodeDataUrl(text: string): Promise<string> {
  return QRCode.toDataURL(text, { width: 256.5, margin: 2, errorCorrectionLevel: 'M' });
}
