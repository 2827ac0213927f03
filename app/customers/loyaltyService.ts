// The loyalty module: the customer lookups and the register's registration, the programme's
// numbers, the points ledger and the overview's figures.
import type { Customer } from '../database/records';
import { runCustomerCommand } from './commands';
import { type LoyaltyConfig, type LoyaltyNumbers, runLoyaltyCommand } from './loyaltyCommands';

export type { RewardLedgerRow, RewardType } from '../database/records';
export type { LoyaltyConfig, LoyaltySummary, TopRedeemer } from './loyaltyCommands';

export async function getCustomerById(id: number): Promise<Customer | undefined> {
  return runCustomerCommand('customers.getById', { id }) ?? undefined;
}

export async function getCustomerByPhone(phone: string): Promise<Customer | undefined> {
  return runCustomerCommand('customers.getByPhone', { phone }) ?? undefined;
}

// The customer with that phone as stored, or a new one; a new one needs a name.
export async function findOrCreateCustomer(phone: string, name: string, dob?: string): Promise<Customer> {
  return runCustomerCommand('customers.findOrCreate', { phone, name, dob });
}

export const getLoyaltyConfig = async (): Promise<LoyaltyConfig> => runLoyaltyCommand('loyalty.getConfig');

// Writes the loyalty keys among the entries, each as given; other keys are ignored.
export async function updateLoyaltyConfig(entries: Record<string, string | number>): Promise<void> {
  runLoyaltyCommand('loyalty.updateConfig', {
    entries: Object.entries(entries).map(([key, value]) => ({ key, value })),
  });
}

// The stored value as the core's amounts read it ("0.5x" is 0.5), or null when there is none.
export const getStoredLoyaltyNumber = async (key: keyof LoyaltyNumbers) =>
  runLoyaltyCommand('loyalty.getStoredNumber', { key });
export const getPointsBalance = async (customerId: number) =>
  runLoyaltyCommand('loyalty.getPointsBalance', { customerId });
// The cart's total before tax and before the coupon.
export const planRedemption = async (customerId: number, totalBeforeTax: number) =>
  runLoyaltyCommand('loyalty.planRedemption', { customerId, totalBeforeTax });
export const getLoyaltySummary = async (firstDate: string, lastDate: string) =>
  runLoyaltyCommand('loyalty.getSummary', { firstDate, lastDate });
export const getLoyaltyTopRedeemers = async () => runLoyaltyCommand('loyalty.getTopRedeemers');
export const getActiveMemberCount = async () => runLoyaltyCommand('loyalty.getActiveMemberCount');
export const getAllRewardTransactions = async (firstDate: string, lastDate: string) =>
  runLoyaltyCommand('loyalty.getAllRewardTransactions', { firstDate, lastDate });
